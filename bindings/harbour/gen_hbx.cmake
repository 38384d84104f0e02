# Writes scrfx.hbx, the list of every Harbour function the binding defines, from the
# HB_FUNC( NAME ) lines of its sources. hbmk2 reads the DYNAMIC lines of an .hbx beside an .hbc
# to name that .hbc for a function a program misses, and for hbmk2 -find; a program that defines
# __HBEXTERN__SCRFX__REQUEST before including it links every function, for calls by name alone.
#   cmake -DSOURCES=a.cpp;b.cpp -DOUTPUT=scrfx.hbx -P gen_hbx.cmake
set(names)
foreach(src IN LISTS SOURCES)
  file(STRINGS ${src} lines REGEX "HB_FUNC[ \t]*\\(")
  foreach(line IN LISTS lines)
    # A macro's own definition or a comment names no function of the binding.
    if(line MATCHES "^[ \t]*(#|//|/?\\*)")
      continue()
    endif()
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])HB_FUNC[ \t]*\\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\\)" calls "${line}")
    foreach(call IN LISTS calls)
      string(REGEX REPLACE ".*HB_FUNC[ \t]*\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\)" "\\1" name "${call}")
      string(TOUPPER "${name}" name)
      list(APPEND names ${name})
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "gen_hbx: no HB_FUNC( NAME ) in ${SOURCES}")
endif()

set(text "// scrfx.hbx: every Harbour function of the scrfx binding, written by its build.\n")
string(APPEND text "// hbmk2 reads it to name scrfx.hbc for a function a program misses (and for -find).\n")
string(APPEND text "// To link them all, for calls by name alone:\n")
string(APPEND text "//    #define __HBEXTERN__SCRFX__REQUEST\n")
string(APPEND text "//    #include \"scrfx.hbx\"\n\n")
string(APPEND text "#ifndef __HBEXTERN_CH__SCRFX__\n#define __HBEXTERN_CH__SCRFX__\n\n")
string(APPEND text "#if defined( __HBEXTREQ__ ) .OR. defined( __HBEXTERN__SCRFX__REQUEST )\n")
string(APPEND text "   #command DYNAMIC <fncs,...> => EXTERNAL <fncs>\n#endif\n\n")
foreach(name IN LISTS names)
  string(APPEND text "DYNAMIC ${name}\n")
endforeach()
string(APPEND text "\n#if defined( __HBEXTREQ__ ) .OR. defined( __HBEXTERN__SCRFX__REQUEST )\n")
string(APPEND text "   #uncommand DYNAMIC <fncs,...> => EXTERNAL <fncs>\n#endif\n\n#endif\n")

file(WRITE ${OUTPUT} "${text}")
