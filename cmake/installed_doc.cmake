# A document of docs/ as it is installed. In the repository docs/ sits beside examples/; installed,
# the examples are below the documents (DOCDIR/examples), so a link into ../examples/ becomes one
# into examples/. Nothing else of the text changes. Used by install.cmake and by the test that
# compares the installed documents with docs/.
function(scrfx_installed_doc_text text out)
  string(REPLACE "](../examples/" "](examples/" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
