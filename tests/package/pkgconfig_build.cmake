# A build without CMake's help: scrfx found by pkg-config in the installed prefix alone, and a
# C host compiled and linked with one plain compiler command line, then run.
#   cmake -DPKG_CONFIG=... -DPREFIX=... -DLIBDIR=... -DVERSION=... -DCC=... -DSOURCE=... -DOUTPUT=...
#         [-DFLAGS=...] -P pkgconfig_build.cmake
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config was not found when configuring; scripts/install-deps installs it")
endif()
# Only the prefix's own .pc files: a scrfx.pc elsewhere on the machine must not answer.
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${PREFIX}/${LIBDIR}/pkgconfig)

execute_process(COMMAND ${PKG_CONFIG} --variable=prefix scrfx
  OUTPUT_VARIABLE pc_prefix RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find scrfx in ${PREFIX}: ${err}")
endif()
if(NOT pc_prefix STREQUAL PREFIX)
  message(FATAL_ERROR "scrfx.pc names prefix '${pc_prefix}', installed to '${PREFIX}'")
endif()
execute_process(COMMAND ${PKG_CONFIG} --modversion scrfx OUTPUT_VARIABLE pc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "scrfx.pc gives version '${pc_version}', the library is ${VERSION}")
endif()
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs scrfx
  OUTPUT_VARIABLE pc_flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${FLAGS}")

set(command ${CC} -std=c99 -Wall -Wextra -Wpedantic -Werror ${extra_flags} ${SOURCE} ${pc_flags} -o ${OUTPUT})
list(JOIN command " " shown)
message(STATUS "${shown}")
execute_process(COMMAND ${command} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the pkg-config build failed")
endif()
execute_process(COMMAND ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OUTPUT} exited with ${rc}")
endif()
