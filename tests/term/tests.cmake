# The live view end to end in a real terminal (tmux); skipped where tmux is missing.
if(TARGET scrfx_cli)
  add_test(NAME term.tmux_demo
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux_demo.sh $<TARGET_FILE:scrfx_cli>)
  set_tests_properties(term.tmux_demo PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS term)
endif()
