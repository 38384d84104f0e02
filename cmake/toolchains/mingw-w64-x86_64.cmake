# 64-bit Windows programs from Linux with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake --preset win64    (or -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake)
# Headers, libraries and packages come from the mingw-w64 tree only, never the host's; programs
# link their C and C++ runtimes statically, so a .exe needs no DLL beside it; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SCRFX_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: the command's and the tests' C++ threads need it. The library and the
# Harbour binding call neither, so either model links them.
foreach(tool gcc g++)
  find_program(SCRFX_MINGW_${tool} ${SCRFX_MINGW_TRIPLE}-${tool}-posix)
  if(NOT SCRFX_MINGW_${tool})
    message(FATAL_ERROR "${SCRFX_MINGW_TRIPLE}-${tool}-posix is missing: Debian packages gcc-mingw-w64-x86-64-posix "
      "and g++-mingw-w64-x86-64-posix (scripts/install-windows-deps installs them)")
  endif()
endforeach()
set(CMAKE_C_COMPILER ${SCRFX_MINGW_gcc})
set(CMAKE_CXX_COMPILER ${SCRFX_MINGW_g++})
set(CMAKE_RC_COMPILER ${SCRFX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SCRFX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would hand out the host's .pc files (tinfo, libpng) otherwise.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${SCRFX_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(SCRFX_WINE wine)
if(SCRFX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SCRFX_WINE})
endif()
