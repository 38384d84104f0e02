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
if(TARGET scrfx_cli)
  file(GLOB SCRFX_SCRIPT_CASES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cases/*.prg)
  foreach(case IN LISTS SCRFX_SCRIPT_CASES)
    get_filename_component(name ${case} NAME_WE)
    add_test(NAME script.${name}
      COMMAND ${CMAKE_COMMAND} -DSCRFX=$<TARGET_FILE:scrfx_cli> -DCASE_DIR=${CMAKE_CURRENT_LIST_DIR}/cases
              -DNAME=${name} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/script_cases
              -P ${CMAKE_CURRENT_LIST_DIR}/run_case.cmake)
    set_tests_properties(script.${name} PROPERTIES LABELS script TIMEOUT 60)
  endforeach()
endif()
