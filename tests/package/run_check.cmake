# Runs PROGRAM with ARGS (a ;-list) and fails unless it exits 0 and its standard output equals
# the file EXPECTED, or, given CONTAINS instead, matches that regular expression.
#   cmake -DPROGRAM=... [-DARGS=...] (-DEXPECTED=file | -DCONTAINS=regex) -P run_check.cmake
if(NOT PROGRAM)
  message(FATAL_ERROR "run_check: no PROGRAM given")
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} exited with ${rc}\n${err}")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} want)
  if(NOT out STREQUAL want)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/run_check.actual "${out}")
    message(FATAL_ERROR "${PROGRAM} printed something else than ${EXPECTED}:\n${out}\n"
      "(written to ${CMAKE_CURRENT_BINARY_DIR}/run_check.actual)")
  endif()
elseif(DEFINED CONTAINS)
  if(NOT out MATCHES "${CONTAINS}")
    message(FATAL_ERROR "${PROGRAM} ${ARGS}: no '${CONTAINS}' in its output:\n${out}")
  endif()
endif()
