# The host stand-ins and the scrfx command: emulated PC, embedded runtime, script language,
# terminal view and the command-line front end.
file(GLOB SCRFX_EMU_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/pc/*.cpp
  ${PROJECT_SOURCE_DIR}/runtime/*.cpp)
add_library(scrfx_emu STATIC ${SCRFX_EMU_SOURCES})
target_link_libraries(scrfx_emu PUBLIC scrfx)
scrfx_warnings(scrfx_emu)

file(GLOB SCRFX_SCRIPT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/script/*.cpp)
if(SCRFX_SCRIPT_SOURCES)
  add_library(scrfx_script STATIC ${SCRFX_SCRIPT_SOURCES})
  target_link_libraries(scrfx_script PUBLIC scrfx_emu)
  scrfx_warnings(scrfx_script)
endif()

file(GLOB SCRFX_TERM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/term/*.cpp)
if(SCRFX_TERM_SOURCES)
  add_library(scrfx_term STATIC ${SCRFX_TERM_SOURCES})
  target_link_libraries(scrfx_term PUBLIC scrfx_emu)
  scrfx_warnings(scrfx_term)
  include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)
  scrfx_embed_file(TARGET scrfx_term FILE ${PROJECT_SOURCE_DIR}/examples/demo.prg
    FUNCTION scrfx::term::demo_script)
endif()

file(GLOB SCRFX_CLI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cli/*.cpp)
if(SCRFX_CLI_SOURCES AND SCRFX_BUILD_TOOLS)
  add_executable(scrfx_cli ${SCRFX_CLI_SOURCES})
  set_target_properties(scrfx_cli PROPERTIES OUTPUT_NAME scrfx)
  target_compile_definitions(scrfx_cli PRIVATE SCRFX_VERSION="${PROJECT_VERSION}")
  target_link_libraries(scrfx_cli PRIVATE scrfx_emu)
  if(TARGET scrfx_script)
    target_link_libraries(scrfx_cli PRIVATE scrfx_script)
  endif()
  if(TARGET scrfx_term)
    target_link_libraries(scrfx_cli PRIVATE scrfx_term)
  endif()
  scrfx_warnings(scrfx_cli)
endif()
