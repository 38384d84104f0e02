# scrfx_check_links(FILE...): every relative link of the Markdown files, [text](target) or
# ![text](target), names a file or directory that exists beside them; web addresses and links
# within the page (#...) are not followed. Fails naming each link that does not resolve.
function(scrfx_check_links)
  set(broken)
  set(count 0)
  foreach(doc IN LISTS ARGN)
    file(READ ${doc} text)
    get_filename_component(dir ${doc} DIRECTORY)
    # A relative target is a plain path ending at ')' or '#'; a web address (a ':') never matches.
    # The brackets are dropped before the matches are a list, which brackets would split wrongly.
    string(REGEX MATCHALL "\\]\\([A-Za-z0-9_./-]+[)#]" targets "${text}")
    string(REGEX REPLACE "\\]\\(([^;]*)[)#]" "\\1" targets "${targets}")
    foreach(target IN LISTS targets)
      math(EXPR count "${count} + 1")
      if(NOT EXISTS ${dir}/${target})
        list(APPEND broken "${doc}: ${target}")
      endif()
    endforeach()
  endforeach()
  if(broken)
    list(JOIN broken "\n  " broken)
    message(FATAL_ERROR "links that do not resolve:\n  ${broken}")
  endif()
  message(STATUS "${count} links resolve")
endfunction()

# As a script: cmake -DFILES="a.md|b.md" -P links.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "|" ";" files "${FILES}")
  if(NOT files)
    message(FATAL_ERROR "no files to check")
  endif()
  scrfx_check_links(${files})
endif()
