# Bounded work: the library built a second time with every cell write counted, and a test that
# drives it with the worst coordinates known. A library of its own, so the counting hook never
# reaches the real build.
add_library(scrfx_counted STATIC)
scrfx_library_target(scrfx_counted)
target_compile_definitions(scrfx_counted PUBLIC SCRFX_COUNT_CELL_WRITES)

# The embedded host over the counted library: the same sources as the runtime layer.
get_target_property(scrfx_runtime_sources scrfx_runtime SOURCES)
get_target_property(scrfx_runtime_dir scrfx_runtime SOURCE_DIR)
list(TRANSFORM scrfx_runtime_sources PREPEND ${scrfx_runtime_dir}/)
add_library(scrfx_runtime_counted STATIC ${scrfx_runtime_sources})
target_include_directories(scrfx_runtime_counted PUBLIC ${scrfx_runtime_dir}/include)
target_link_libraries(scrfx_runtime_counted PUBLIC scrfx_counted scrfx::pc)
scrfx_warnings(scrfx_runtime_counted)

add_executable(test_bounded ${CMAKE_CURRENT_LIST_DIR}/cell_writes.cpp)
target_link_libraries(test_bounded PRIVATE scrfx_runtime_counted GTest::gtest_main)
scrfx_warnings(test_bounded)
gtest_discover_tests(test_bounded DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
