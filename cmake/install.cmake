# Installs the library with its public headers as the CMake package scrfx (find_package(scrfx))
# and for pkg-config (scrfx.pc), the scrfx command with its manual page, the documents and the
# examples.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SCRFX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/scrfx CACHE STRING
  "Where the scrfx package configuration files are installed, relative to the prefix")

# Installed under the names a consumer also sees in-tree (scrfx::scrfx, scrfx::headers); the
# include directory comes with scrfx::headers.
set_target_properties(scrfx_headers PROPERTIES EXPORT_NAME headers)
install(TARGETS scrfx scrfx_headers EXPORT scrfxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The public headers are the whole of include/scrfx; nothing of src/ is installed.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/scrfx DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT scrfxTargets NAMESPACE scrfx:: DESTINATION ${SCRFX_INSTALL_CMAKEDIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/scrfxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/scrfxConfig.cmake
  INSTALL_DESTINATION ${SCRFX_INSTALL_CMAKEDIR})
# 0.x: a minor version may change the interface, so only the same minor version is compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/scrfxConfig.cmake ${PROJECT_BINARY_DIR}/scrfxConfigVersion.cmake
  DESTINATION ${SCRFX_INSTALL_CMAKEDIR})

# pkg-config reads the same library and headers; the file is written when installing, with the
# prefix installed to.
install(CODE "
  set(scrfx_pc_template [[${PROJECT_SOURCE_DIR}/cmake/scrfx.pc.in]])
  set(scrfx_pc_output [[${PROJECT_BINARY_DIR}/pkgconfig/scrfx.pc]])
  set(scrfx_pc_version [[${PROJECT_VERSION}]])
  set(scrfx_pc_libdir [[${CMAKE_INSTALL_LIBDIR}]])
  set(scrfx_pc_includedir [[${CMAKE_INSTALL_INCLUDEDIR}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/install_pkgconfig.cmake]])")

if(TARGET scrfx_cli)
  install(TARGETS scrfx_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/cli/scrfx.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents beside them, with the scripts functions.md draws its pictures from (it links
# them), so the links between them hold in the installed copy too; a link into the examples is
# written for where they are installed (cmake/installed_doc.cmake). Each document is read here,
# so editing one configures again.
include(${PROJECT_SOURCE_DIR}/cmake/installed_doc.cmake)
file(GLOB scrfx_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
set(scrfx_installed_docs)
foreach(doc IN LISTS scrfx_docs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${doc})
  file(READ ${doc} scrfx_doc_text)
  scrfx_installed_doc_text("${scrfx_doc_text}" scrfx_doc_text)
  get_filename_component(scrfx_doc_name ${doc} NAME)
  set(scrfx_doc_out ${PROJECT_BINARY_DIR}/installed-docs/${scrfx_doc_name})
  # Written only when it changes, so an install after an unrelated configure is up to date.
  set(scrfx_doc_old)
  if(EXISTS ${scrfx_doc_out})
    file(READ ${scrfx_doc_out} scrfx_doc_old)
  endif()
  if(NOT "${scrfx_doc_old}" STREQUAL "${scrfx_doc_text}")
    file(WRITE ${scrfx_doc_out} "${scrfx_doc_text}")
  endif()
  list(APPEND scrfx_installed_docs ${scrfx_doc_out})
endforeach()
install(FILES ${scrfx_installed_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/functions DESTINATION ${CMAKE_INSTALL_DOCDIR})
