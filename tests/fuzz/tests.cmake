# The fuzz targets' seed corpora and the inputs of past findings, replayed through the same
# checks in every build, with or without libFuzzer.
set(SCRFX_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)

# scrfx_fuzz_replay(NAME LIBRARY [INCLUDE dir]): fuzz/fuzz_NAME.cpp as replay_NAME, fed its corpus.
function(scrfx_fuzz_replay name library)
  cmake_parse_arguments(R "" "INCLUDE" "" ${ARGN})
  add_executable(replay_${name} ${SCRFX_FUZZ_DIR}/fuzz_${name}.cpp ${SCRFX_FUZZ_DIR}/replay_main.cpp)
  target_link_libraries(replay_${name} PRIVATE ${library})
  if(R_INCLUDE)
    target_include_directories(replay_${name} PRIVATE ${R_INCLUDE})
  endif()
  scrfx_warnings(replay_${name})
  add_test(NAME fuzz_corpus.${name} COMMAND replay_${name} ${SCRFX_FUZZ_DIR}/corpus/${name})
endfunction()

scrfx_fuzz_replay(calls scrfx::runtime)
scrfx_fuzz_replay(script scrfx::script)
scrfx_fuzz_replay(writer scrfx::term INCLUDE ${PROJECT_SOURCE_DIR}/tests/term)
scrfx_fuzz_replay(options scrfx::cli)
set_tests_properties(fuzz_corpus.calls fuzz_corpus.script fuzz_corpus.writer fuzz_corpus.options PROPERTIES TIMEOUT 300)
if(SCRFX_HAVE_PICTURES)
  scrfx_fuzz_replay(font scrfx::picture)
  scrfx_fuzz_replay(frames scrfx::cli)
  set_tests_properties(fuzz_corpus.font fuzz_corpus.frames PROPERTIES TIMEOUT 120)
endif()
