# The scrfx command end to end: help per command, standard input, and the manual page.
add_test(NAME cli.command_line COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/command_line.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.command_line PROPERTIES LABELS cli TIMEOUT 60)

# The manual page renders without a warning, from the sources and as installed.
add_test(NAME cli.man_page COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/man_page.sh ${PROJECT_SOURCE_DIR}/cli/scrfx.1)
set_tests_properties(cli.man_page PROPERTIES LABELS cli TIMEOUT 60 SKIP_RETURN_CODE 77)
if(SCRFX_INSTALL)
  # The scratch prefix of the packaging tests.
  add_test(NAME cli.man_page_installed
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/man_page.sh ${CMAKE_CURRENT_BINARY_DIR}/package/prefix/share/man/man1/scrfx.1)
  set_tests_properties(cli.man_page_installed PROPERTIES LABELS cli TIMEOUT 60 SKIP_RETURN_CODE 77
    FIXTURES_REQUIRED scrfx_package)
endif()

# The README shows the demo's final screen as text: the same as the demo prints.
add_test(NAME cli.readme_demo_screen
  COMMAND bash -c "diff -u <(awk '/This is that screen/ {s = 1} s && /^```/ {if (s++ > 1) exit; next} s > 1' \"$1\") \
                           <(\"$0\" demo --text)"
          $<TARGET_FILE:scrfx_cli> ${PROJECT_SOURCE_DIR}/README.md)
set_tests_properties(cli.readme_demo_screen PROPERTIES LABELS cli TIMEOUT 60)

# Recordings that are not (a device, a pipe, standard input, past the limit) and FIFOs with no
# one at the other end, which the first signal ends.
if(SCRFX_HAVE_PICTURES)
  add_test(NAME cli.hostile_files COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hostile_files.sh $<TARGET_FILE:scrfx_cli>)
  set_tests_properties(cli.hostile_files PROPERTIES LABELS cli TIMEOUT 120)
endif()

# A real asciicast player takes the --cast file and plays the bytes of its events.
add_test(NAME cli.cast_player COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/cast_player.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.cast_player PROPERTIES LABELS cli TIMEOUT 60)
