# Script mode: writes OUT, a script defining the page's examples (each a name and its text) from
# FILES, so the menu shows the files as they are in the tree.
set(body "")
set(separator "")
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  # Appended as a string: the texts hold semicolons, which a list would split at.
  string(APPEND body "${separator}  {\"name\": \"${name}\", \"text\": \"${text}\"}")
  set(separator ",\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from docs/functions/*.prg and examples/demo.prg; edit those files instead.\nself.scrfx_examples = [\n${body}\n];\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
