# The live view end to end in a real terminal (tmux); skipped where tmux is missing.
add_test(NAME term.tmux_demo
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux_demo.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(term.tmux_demo PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS term
  ENVIRONMENT_MODIFICATION COLORTERM=unset:)

# The demo's final screen, as the README shows it.
add_test(NAME term.demo_screen
  COMMAND bash -c "diff -u \"$1\" <(\"$0\" demo --text)" $<TARGET_FILE:scrfx_cli> ${CMAKE_CURRENT_LIST_DIR}/demo_screen.txt)
set_tests_properties(term.demo_screen PROPERTIES TIMEOUT 60 LABELS term)

# The live view where a run does not simply end: a runtime error, input not a terminal, a small
# or large window, signals in the last statement and during the restore.
add_test(NAME term.tmux_view
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux_view.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(term.tmux_view PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS term
  ENVIRONMENT_MODIFICATION COLORTERM=unset:)

# A terminal that says it has 24-bit colour gets the VGA's exact colours; mode 7 stays monochrome.
add_test(NAME term.ansi_truecolor
  COMMAND bash -c "set -e
    \"$0\" demo --ansi | head -n 1 | grep -qF $'\\e[38;2;255;255;255;48;2;170;0;0m STOCKMASTER 2.1 '
    mono=$(\"$0\" demo --ansi --mode 7)
    grep -qF $'\\e[1m STOCKMASTER 2.1 \\e[22;7m  Acme Office' <<<\"$mono\"
    ! grep -qF '38;2;' <<<\"$mono\"" $<TARGET_FILE:scrfx_cli>)
set_tests_properties(term.ansi_truecolor PROPERTIES TIMEOUT 60 LABELS term ENVIRONMENT COLORTERM=truecolor)

# Terminals as they are: colours by the type's terminfo entry, line graphics without UTF-8.
add_test(NAME term.tmux_terminals
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux_terminals.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(term.tmux_terminals PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS term
  ENVIRONMENT_MODIFICATION COLORTERM=unset:)

# scrfx play: start, pause, step, speed, the ends, quit; the terminal after.
add_test(NAME term.tmux_play COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tmux_play.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(term.tmux_play PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS term
  ENVIRONMENT_MODIFICATION COLORTERM=unset:)
