# The output shown in docs/embedding.md is the example's real output: the first plain code block
# after the example's heading must equal the file the tests compare the program's output with.
#   cmake -DDOC=docs/embedding.md -DEXPECTED=tests/package/embed_page.txt -P check_doc_output.cmake
file(READ ${DOC} doc)
string(FIND "${doc}" "\n## The example" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC}: no section '## The example'")
endif()
string(SUBSTRING "${doc}" ${at} -1 doc)
string(FIND "${doc}" "\n```\n" open)
if(open EQUAL -1)
  message(FATAL_ERROR "${DOC}: no output block in the example's section")
endif()
math(EXPR open "${open} + 5")
string(SUBSTRING "${doc}" ${open} -1 doc)
string(FIND "${doc}" "```\n" close)
string(SUBSTRING "${doc}" 0 ${close} shown)

# The document drops trailing blanks; so does the comparison.
file(READ ${EXPECTED} want)
string(REGEX REPLACE " +\n" "\n" want "${want}")
if(NOT shown STREQUAL want)
  message(FATAL_ERROR "the output in ${DOC} is not what examples/embed prints (${EXPECTED}):\n${shown}")
endif()
