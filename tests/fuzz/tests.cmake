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
