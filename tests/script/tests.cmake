# Script goldens: each tests/script/cases/NAME.prg is one CTest test that runs `scrfx run` on it
# and compares the result with the files beside it:
#   NAME.out     standard output, byte for byte (required)
#   NAME.args    extra arguments, shell-quoted; @DUMP@ and @FRAMES@ stand for scratch files
#   NAME.exit    expected exit code (default 0)
#   NAME.err     standard error, byte for byte
#   NAME.dump    the --dump @DUMP@ file;  NAME.frames  the --frames @FRAMES@ file
# To write the goldens of a new fixture from what scrfx does now, run
#   SCRFX_UPDATE_GOLDENS=1 ctest --preset default -R script.NAME
# and read them before committing.
file(GLOB SCRFX_SCRIPT_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cases/*.prg)
foreach(case IN LISTS SCRFX_SCRIPT_CASES)
  get_filename_component(name ${case} NAME_WE)
  add_test(NAME script.${name}
    COMMAND ${CMAKE_COMMAND} -DSCRFX=$<TARGET_FILE:scrfx_cli> -DCASE_DIR=${CMAKE_CURRENT_LIST_DIR}/cases
            -DNAME=${name} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script_cases
            -P ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
  # The goldens are of the 16-colour output, whatever terminal the tests are started from.
  set_tests_properties(script.${name} PROPERTIES LABELS script TIMEOUT 60 ENVIRONMENT_MODIFICATION COLORTERM=unset:)
endforeach()

# The command line itself: usage errors exit 2 with a one-line hint, file errors exit 1.
# scrfx_cli_test(NAME EXIT STREAM REGEX ARGS...), STREAM being ERR or OUT.
function(scrfx_cli_test name exit_code stream regex)
  list(JOIN ARGN "|" args)
  add_test(NAME cli.${name}
    COMMAND ${CMAKE_COMMAND} -DSCRFX=$<TARGET_FILE:scrfx_cli> -DCASE_DIR=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cases
            "-DARGS=${args}" -DEXPECT_EXIT=${exit_code} "-DEXPECT_${stream}=${regex}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_cli.cmake)
  set_tests_properties(cli.${name} PROPERTIES LABELS script TIMEOUT 60)
endfunction()

set(hint "\\(try 'scrfx --help'\\)\n$")
# Once the command is known, the hint names its own help.
set(run_hint "\\(try 'scrfx run --help'\\)\n$")
scrfx_cli_test(no_command 2 ERR "^scrfx: no command given ${hint}")
scrfx_cli_test(unknown_command 2 ERR "^scrfx: unknown command 'draw' ${hint}" draw)
scrfx_cli_test(unknown_option 2 ERR "^scrfx: unknown option '--colour' ${run_hint}" run print_formats.prg --colour)
scrfx_cli_test(option_before_command 2 ERR "^scrfx: option '--mode' goes after the command, as in 'scrfx run FILE --mode' ${hint}"
  --mode 7 run print_formats.prg)
scrfx_cli_test(missing_value 2 ERR "^scrfx: option '--dump' needs a value PATH ${run_hint}" run print_formats.prg --dump)
scrfx_cli_test(bad_mode 2 ERR "^scrfx: --mode needs a video mode 0 to 255, not '256' ${run_hint}" run print_formats.prg --mode 256)
scrfx_cli_test(bad_step_ns 2 ERR "^scrfx: --step-ns needs .* not '-5' ${run_hint}" run print_formats.prg --step-ns -5)
scrfx_cli_test(flag_with_value 2 ERR "^scrfx: option '--quiet' takes no value ${run_hint}" run print_formats.prg --quiet=yes)
scrfx_cli_test(no_file 2 ERR "^scrfx: run needs FILE ${run_hint}" run --quiet)
scrfx_cli_test(two_files 2 ERR "^scrfx: unexpected argument 'b.prg' ${run_hint}" run a.prg b.prg)
scrfx_cli_test(missing_file 1 ERR "^scrfx: cannot read nosuch.prg: No such file or directory\n$" run nosuch.prg)
scrfx_cli_test(directory 1 ERR "^scrfx: cannot read \\.: it is a directory\n$" run .)
scrfx_cli_test(cast_directory 1 ERR "^scrfx: cannot write asciicast to \\.: it is a directory\n$"
  run print_formats.prg --cast .)
scrfx_cli_test(frames_directory 1 ERR "^scrfx: cannot read frames from \\.: it is a directory\n$" render . --gif x.gif)
scrfx_cli_test(dump_unwritable 1 ERR "^scrfx: cannot write dump to /nonexistent/dir/page: No such file or directory\n$"
  run prnt_dump.prg --dump /nonexistent/dir/page)
scrfx_cli_test(frames_unwritable 1 ERR "^scrfx: cannot write frames to /nonexistent/dir/f: No such file or directory\n$"
  run frames.prg --frames=/nonexistent/dir/f)
scrfx_cli_test(help 0 OUT "^usage: scrfx COMMAND .*\n  run FILE  .*\n  demo  .*See scrfx\\(1\\)\\.\n$" --help)
scrfx_cli_test(version 0 OUT "^scrfx [0-9]+\\.[0-9]+\\.[0-9]+\n$" --version)
scrfx_cli_test(version_short 0 OUT "^scrfx [0-9]+\\.[0-9]+\\.[0-9]+\n$" -V)
scrfx_cli_test(help_unknown_command 2 ERR "^scrfx: unknown command 'draw' ${hint}" help draw)
scrfx_cli_test(conflict 2 ERR "^scrfx: --hold and --no-wait cannot both take effect: .* ${run_hint}"
  run print_formats.prg --hold 1 --no-wait)

scrfx_cli_test(mode_in_hex 0 OUT "^7\n" run mode.prg --mode 0x07 --quiet)

# A script past the size limit is refused before it is parsed: parsing keeps some tens of bytes
# per byte of text, so a hostile file of commas must not reach it.
add_test(NAME cli.too_large
  COMMAND bash -c "f=$(mktemp) && trap 'rm -f $f' EXIT && head -c 4194305 /dev/zero | tr '\\0' , > $f && \
                   \"$0\" run $f 2>&1 | grep -q 'larger than 4 MiB$' && ! \"$0\" run $f 2>/dev/null"
          $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.too_large PROPERTIES LABELS script TIMEOUT 60)

# Output that cannot be written is a failure, also for the help and the version.
add_test(NAME cli.full_stdout
  COMMAND bash -c "for a in --help --version; do \"$0\" $a > /dev/full 2>/dev/null; [ $? -eq 1 ] || exit 1; done"
          $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.full_stdout PROPERTIES LABELS script TIMEOUT 60)

# Signals stop the statement that was running, the last one too, and keep the printed lines.
add_test(NAME cli.signals COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/signals.sh $<TARGET_FILE:scrfx_cli>)
set_tests_properties(cli.signals PROPERTIES LABELS script TIMEOUT 90)

# Recordings looked at: play needs a terminal; --frame picks pauses of render; --cast fails
# before the script runs when its file cannot be written.
set(render_hint "\\(try 'scrfx render --help'\\)\n$")
scrfx_cli_test(play_without_terminal 2 ERR "^scrfx: play needs a terminal to play in, and standard output is not one\n$"
  play frames.frames)
scrfx_cli_test(play_bad_recording 1 ERR "^scrfx: cannot read frames from frames.prg: .*is it a --frames file\\?\n$"
  play frames.prg)
scrfx_cli_test(frame_zero 2 ERR "^scrfx: --frame needs a pause number N or a range A-B, counted from 1, not '0' ${render_hint}"
  render frames.frames --frame 0 --png x.png)
scrfx_cli_test(frame_reversed 2 ERR "^scrfx: --frame needs .* not '3-2' ${render_hint}" render frames.frames --frame 3-2 --png x.png)
scrfx_cli_test(frame_past_the_end 1 ERR "^scrfx: frames.frames holds [0-9]+ pauses, so there is no pause 99999\n$"
  render frames.frames --frame 99999 --cast /dev/null)
scrfx_cli_test(cast_unwritable 1 ERR "^scrfx: cannot write asciicast to /nonexistent/dir/x.cast: No such file or directory\n$"
  run print_formats.prg --cast /nonexistent/dir/x.cast)
