# The pictures of the function reference: each block in docs/functions.md is redrawn from its
# script in docs/functions/ and must match. To rewrite the blocks after a deliberate change, run
#   SCRFX_UPDATE_GOLDENS=1 ctest --preset default -R docs.functions
# and read the diff before committing.
add_executable(docs_pictures ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp)
target_link_libraries(docs_pictures PRIVATE scrfx::pc)
target_compile_features(docs_pictures PRIVATE cxx_std_20)
scrfx_warnings(docs_pictures)
add_test(NAME docs.functions
  COMMAND docs_pictures $<TARGET_FILE:scrfx_cli> ${PROJECT_SOURCE_DIR}/docs/functions.md)
set_tests_properties(docs.functions PROPERTIES LABELS docs TIMEOUT 60)

# The checker itself must notice a block that differs from its script (and say so; it exits 1).
add_test(NAME docs.stale_picture_fails
  COMMAND docs_pictures $<TARGET_FILE:scrfx_cli> ${CMAKE_CURRENT_LIST_DIR}/stale/stale.md)
set_tests_properties(docs.stale_picture_fails PROPERTIES LABELS docs TIMEOUT 60 ENVIRONMENT SCRFX_UPDATE_GOLDENS=0
  PASS_REGULAR_EXPRESSION "the screen of stale/hello.prg differs from its block.*1 of 1 pictures are out of date")

# Every relative link of the documents, the README and the other top-level pages resolves in the
# repository (the installed documents are checked by package.docs).
file(GLOB scrfx_linked_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/*.md)
list(JOIN scrfx_linked_docs "|" scrfx_linked_docs)
add_test(NAME docs.links
  COMMAND ${CMAKE_COMMAND} "-DFILES=${scrfx_linked_docs}" -P ${CMAKE_CURRENT_LIST_DIR}/links.cmake)
set_tests_properties(docs.links PROPERTIES LABELS docs TIMEOUT 60)
