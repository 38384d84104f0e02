# Warnings in one place, for every target of the project. SCRFX_WERROR makes them errors: CI
# builds that way with each compiler it has, so a warning cannot land.
option(SCRFX_WERROR "Treat the project's warnings as errors" OFF)
function(scrfx_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(SCRFX_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
      -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Wcast-align)
    if(SCRFX_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
