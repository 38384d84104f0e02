# The playground's tests, run by Node against the built site and the native scrfx command of the
# default build (cmake --workflow --preset test builds it).
find_program(SCRFX_NODE node REQUIRED)
set(SCRFX_NATIVE_SCRFX ${PROJECT_SOURCE_DIR}/build/default/scrfx CACHE FILEPATH
  "The native scrfx command the playground is compared with")
set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests)

add_test(NAME web.differential
  COMMAND ${SCRFX_NODE} ${tests_dir}/differential.mjs ${site} ${SCRFX_NATIVE_SCRFX} ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/differential)
add_test(NAME web.page
  COMMAND ${SCRFX_NODE} ${tests_dir}/page.mjs ${site} ${SCRFX_NATIVE_SCRFX} ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/page ${CMAKE_CURRENT_BINARY_DIR}/page.png)
set_tests_properties(web.differential PROPERTIES TIMEOUT 120)
set_tests_properties(web.page PROPERTIES TIMEOUT 180)
add_test(NAME web.doc_links COMMAND ${SCRFX_NODE} ${tests_dir}/doc_links.mjs ${PROJECT_SOURCE_DIR})
set_tests_properties(web.doc_links PROPERTIES TIMEOUT 30)
