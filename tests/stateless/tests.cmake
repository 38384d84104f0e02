# The library writes no globals: its object code may hold writable data only for the binding an
# embedder installs. Sanitizer builds add instrumentation data of their own, so they skip this.
if(NOT CMAKE_OBJDUMP OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()
add_test(NAME stateless.writable_globals
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=$<TARGET_FILE:scrfx>
    -P ${CMAKE_CURRENT_LIST_DIR}/check_globals.cmake)
