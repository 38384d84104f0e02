# Bounded work: the library built a second time with every cell write counted, and a test that
# drives it with the worst coordinates known. A library of its own, so the counting hook never
# reaches the real build.
add_library(scrfx_counted STATIC ${SCRFX_LIB_SOURCES})
target_include_directories(scrfx_counted PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(scrfx_counted PUBLIC SCRFX_COUNT_CELL_WRITES)
target_compile_features(scrfx_counted PUBLIC cxx_std_20)
scrfx_warnings(scrfx_counted)

add_library(scrfx_emu_counted STATIC ${SCRFX_EMU_SOURCES})
target_link_libraries(scrfx_emu_counted PUBLIC scrfx_counted)
scrfx_warnings(scrfx_emu_counted)

add_executable(test_bounded ${CMAKE_CURRENT_LIST_DIR}/cell_writes.cpp)
target_link_libraries(test_bounded PRIVATE scrfx_emu_counted GTest::gtest_main)
scrfx_warnings(test_bounded)
gtest_discover_tests(test_bounded DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
