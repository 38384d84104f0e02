# Installs the library with its public headers as the CMake package scrfx (find_package(scrfx)).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SCRFX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/scrfx CACHE STRING
  "Where the scrfx package configuration files are installed, relative to the prefix")

install(TARGETS scrfx EXPORT scrfxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scrfx)
# Public headers only: internal/ and the binding accessors are the library's own business.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/screen ${PROJECT_SOURCE_DIR}/strutil
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scrfx
  FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h"
  PATTERN "internal" EXCLUDE
  PATTERN "binding.hpp" EXCLUDE)
install(EXPORT scrfxTargets NAMESPACE scrfx:: DESTINATION ${SCRFX_INSTALL_CMAKEDIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/scrfxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/scrfxConfig.cmake
  INSTALL_DESTINATION ${SCRFX_INSTALL_CMAKEDIR})
# 0.x: a minor version may change the interface, so only the same minor version is compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/scrfxConfig.cmake ${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  DESTINATION ${SCRFX_INSTALL_CMAKEDIR})
