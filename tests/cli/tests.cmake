# The scrfx command end to end: help per command, standard input, and the manual page.
add_test(NAME cli.command_line COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/command_line.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.command_line PROPERTIES LABELS cli TIMEOUT 60)
