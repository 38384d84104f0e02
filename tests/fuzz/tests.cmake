# The fuzz targets' seed corpora and the inputs of past findings, replayed through the same
# checks in every build, with or without libFuzzer.
set(SCRFX_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)

add_executable(replay_calls ${SCRFX_FUZZ_DIR}/fuzz_calls.cpp ${SCRFX_FUZZ_DIR}/replay_main.cpp)
target_link_libraries(replay_calls PRIVATE scrfx::runtime)
scrfx_warnings(replay_calls)
add_test(NAME fuzz_corpus.calls COMMAND replay_calls ${SCRFX_FUZZ_DIR}/corpus/calls)

add_executable(replay_script ${SCRFX_FUZZ_DIR}/fuzz_script.cpp ${SCRFX_FUZZ_DIR}/replay_main.cpp)
target_link_libraries(replay_script PRIVATE scrfx::script)
scrfx_warnings(replay_script)
add_test(NAME fuzz_corpus.script COMMAND replay_script ${SCRFX_FUZZ_DIR}/corpus/script)

add_executable(replay_writer ${SCRFX_FUZZ_DIR}/fuzz_writer.cpp ${SCRFX_FUZZ_DIR}/replay_main.cpp)
target_link_libraries(replay_writer PRIVATE scrfx::term)
target_include_directories(replay_writer PRIVATE ${PROJECT_SOURCE_DIR}/tests/term)
scrfx_warnings(replay_writer)
add_test(NAME fuzz_corpus.writer COMMAND replay_writer ${SCRFX_FUZZ_DIR}/corpus/writer)

add_executable(replay_options ${SCRFX_FUZZ_DIR}/fuzz_options.cpp ${SCRFX_FUZZ_DIR}/replay_main.cpp)
target_link_libraries(replay_options PRIVATE scrfx::cli)
scrfx_warnings(replay_options)
add_test(NAME fuzz_corpus.options COMMAND replay_options ${SCRFX_FUZZ_DIR}/corpus/options)
set_tests_properties(fuzz_corpus.calls fuzz_corpus.script fuzz_corpus.writer fuzz_corpus.options PROPERTIES TIMEOUT 300)
