# Installs the library with its headers as the CMake package scrfx (find_package(scrfx)).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS scrfx EXPORT scrfxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR}/screen ${PROJECT_SOURCE_DIR}/strutil
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scrfx
  FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h" PATTERN "internal" EXCLUDE)
install(EXPORT scrfxTargets NAMESPACE scrfx:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scrfx)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/scrfxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/scrfxConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scrfx)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/scrfxConfig.cmake ${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scrfx)
