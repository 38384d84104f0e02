# What hbmk2 needs to build a Harbour program with the binding: scrfx.hbc (the archives to link
# and where the headers are), scrfx.hbx (every function of the binding, so hbmk2 can name
# scrfx.hbc for a function a program misses) and scrfx.ch (names for the values the functions
# take). In the build tree for the tests; installed where hbmk2 looks for them by name.

# scrfx.hbx from the HB_FUNC( NAME ) lines of the binding's sources, so a function added there
# is listed without anyone writing it down.
set(scrfx_hbx ${PROJECT_BINARY_DIR}/harbour/scrfx.hbx)
get_target_property(scrfx_hbx_sources scrfx_harbour SOURCES)
list(TRANSFORM scrfx_hbx_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
list(FILTER scrfx_hbx_sources INCLUDE REGEX "\\.(c|cpp|cc|cxx)$")
add_custom_command(OUTPUT ${scrfx_hbx}
  COMMAND ${CMAKE_COMMAND} "-DSOURCES=${scrfx_hbx_sources}" -DOUTPUT=${scrfx_hbx}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/gen_hbx.cmake
  DEPENDS ${scrfx_hbx_sources} ${CMAKE_CURRENT_SOURCE_DIR}/gen_hbx.cmake
  COMMENT "scrfx.hbx: the binding's Harbour functions" VERBATIM)
add_custom_target(scrfx_harbour_hbx ALL DEPENDS ${scrfx_hbx})

# mingw-w64's posix thread model keeps the library's per-thread binding through winpthread;
# linked statically, a Windows program needs no libwinpthread-1.dll beside it.
set(scrfx_hbc_mingw "{mingw|mingw64}ldflags=-static\n${scrfx_hbc_sanitize}")
# The build tree's scrfx.hbc names the archives where they are built and scrfx.ch in the sources.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/harbour/scrfx.hbc
  CONTENT "# hbmk2 settings for the scrfx Harbour binding (build tree)\nlibpaths=$<TARGET_FILE_DIR:scrfx_harbour>\nlibpaths=$<TARGET_FILE_DIR:scrfx>\nlibs=scrfx_harbour scrfx\nincpaths=${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/harbour\n${scrfx_hbc_mingw}\n")

if(NOT SCRFX_INSTALL)
  return()
endif()

# hbmk2 finds a bare scrfx.hbc (and names it in its hints) in <dir>/addons/scrfx/ of the places it
# knows: on Unix PREFIX/share/harbour of its own prefix and /usr/local/share/harbour,
# /usr/share/harbour, /opt/harbour; elsewhere its own prefix. The three files go there, relative
# to the install prefix, so installing into Harbour's prefix or /usr/local makes them found.
if(WIN32)
  set(scrfx_hb_addon_default addons/scrfx)
else()
  set(scrfx_hb_addon_default ${CMAKE_INSTALL_DATADIR}/harbour/addons/scrfx)
endif()
set(SCRFX_HARBOUR_ADDON_DIR ${scrfx_hb_addon_default} CACHE STRING
  "Where scrfx.hbc, scrfx.hbx and scrfx.ch are installed, relative to the prefix")
# The archives hbmk2 links, in a directory of their own: hbmk2 refuses a libpaths= naming its own
# lib directory, which is where CMAKE_INSTALL_LIBDIR lands when installing into Harbour's prefix.
set(SCRFX_HARBOUR_LIB_DIR ${CMAKE_INSTALL_LIBDIR}/scrfx/harbour CACHE STRING
  "Where the archives of the Harbour binding are installed, relative to the prefix")
# Harbour's own lib/<platform>/<compiler> (a release laid out as a Harbour installation): hbmk2
# searches it for every program and warns at a libpaths= naming it, so the .hbc names none.
set(scrfx_hbc_core_lib OFF)
if(SCRFX_HARBOUR_LIB_DIR MATCHES "^lib/(win|linux|darwin|bsd|os2|dos)/[A-Za-z0-9]+$")
  set(scrfx_hbc_core_lib ON)
endif()
# The place earlier releases installed scrfx.hbc to, kept for programs built against it.
set(scrfx_hb_old_dir ${CMAKE_INSTALL_DATADIR}/scrfx/harbour)

install(TARGETS scrfx_harbour ARCHIVE DESTINATION ${SCRFX_HARBOUR_LIB_DIR})
install(TARGETS scrfx ARCHIVE DESTINATION ${SCRFX_HARBOUR_LIB_DIR} LIBRARY DESTINATION ${SCRFX_HARBOUR_LIB_DIR}
  RUNTIME DESTINATION ${SCRFX_HARBOUR_LIB_DIR})

# scrfx.hbc in both places, written when installing, with the paths to the archives and to
# scrfx.ch relative to itself, so the prefix may move.
install(CODE "
  set(scrfx_hbc_dirs [[${SCRFX_HARBOUR_ADDON_DIR};${scrfx_hb_old_dir}]])
  set(scrfx_hbc_lib_dir [[${SCRFX_HARBOUR_LIB_DIR}]])
  set(scrfx_hbc_inc_dir [[${SCRFX_HARBOUR_ADDON_DIR}]])
  set(scrfx_hbc_scratch [[${CMAKE_CURRENT_BINARY_DIR}/install]])
  set(scrfx_hbc_extra [[${scrfx_hbc_mingw}]])
  set(scrfx_hbc_core_lib ${scrfx_hbc_core_lib})
  include([[${CMAKE_CURRENT_SOURCE_DIR}/install_hbc.cmake]])")
install(FILES ${scrfx_hbx} ${CMAKE_CURRENT_SOURCE_DIR}/scrfx.ch DESTINATION ${SCRFX_HARBOUR_ADDON_DIR})
