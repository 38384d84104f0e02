# SCRFX_HARBOUR: ON builds the Harbour binding and fails without Harbour, OFF never builds it,
# AUTO builds it when Harbour is found. HARBOUR_ROOT (a cache variable or the environment) is a
# Harbour install prefix; without it hbmk2 is looked for on PATH and its prefix taken.
set(SCRFX_HARBOUR AUTO CACHE STRING "Build the Harbour binding: ON, OFF or AUTO (when Harbour is found)")
set_property(CACHE SCRFX_HARBOUR PROPERTY STRINGS ON OFF AUTO)
set(HARBOUR_ROOT "$ENV{HARBOUR_ROOT}" CACHE PATH "Harbour install prefix (holding bin/hbmk2 and the C headers)")

set(SCRFX_HARBOUR_FOUND OFF)
string(TOUPPER "${SCRFX_HARBOUR}" _scrfx_harbour)
if(NOT _scrfx_harbour STREQUAL "OFF")
  if(HARBOUR_ROOT)
    find_program(HARBOUR_HBMK2 hbmk2 PATHS ${HARBOUR_ROOT}/bin NO_DEFAULT_PATH)
  else()
    find_program(HARBOUR_HBMK2 hbmk2)
  endif()
  set(_scrfx_harbour_prefix "${HARBOUR_ROOT}")
  if(HARBOUR_HBMK2 AND NOT _scrfx_harbour_prefix)
    get_filename_component(_scrfx_harbour_prefix "${HARBOUR_HBMK2}" REALPATH)
    get_filename_component(_scrfx_harbour_prefix "${_scrfx_harbour_prefix}" DIRECTORY)
    get_filename_component(_scrfx_harbour_prefix "${_scrfx_harbour_prefix}" DIRECTORY)
  endif()
  if(_scrfx_harbour_prefix)
    find_path(HARBOUR_INCLUDE_DIR hbapi.h hbgtcore.h
      PATHS ${_scrfx_harbour_prefix}/include ${_scrfx_harbour_prefix}/include/harbour NO_DEFAULT_PATH
      NO_CMAKE_FIND_ROOT_PATH)
  endif()
  if(HARBOUR_HBMK2 AND HARBOUR_INCLUDE_DIR)
    set(SCRFX_HARBOUR_FOUND ON)
    message(STATUS "Harbour binding: hbmk2 ${HARBOUR_HBMK2}, headers ${HARBOUR_INCLUDE_DIR}")
  elseif(_scrfx_harbour STREQUAL "ON")
    message(FATAL_ERROR "SCRFX_HARBOUR is ON but no Harbour was found: set HARBOUR_ROOT to a Harbour "
      "install prefix (bin/hbmk2, include/hbapi.h), or put hbmk2 on PATH")
  else()
    message(STATUS "Harbour binding: not built (no Harbour found; set HARBOUR_ROOT or put hbmk2 on PATH)")
  endif()
endif()
