# Runs at install time (from install.cmake), so the prefix written into scrfx.pc is the one being
# installed to, also when it is chosen with cmake --install --prefix.
set(scrfx_pc_prefix "${CMAKE_INSTALL_PREFIX}")
foreach(dir libdir includedir)
  if(IS_ABSOLUTE "${scrfx_pc_${dir}}")
    set(scrfx_pc_${dir}_value "${scrfx_pc_${dir}}")
    set(scrfx_pc_${dir}_full "${scrfx_pc_${dir}}")
  else()
    set(scrfx_pc_${dir}_value "\${prefix}/${scrfx_pc_${dir}}")
    set(scrfx_pc_${dir}_full "${scrfx_pc_prefix}/${scrfx_pc_${dir}}")
  endif()
endforeach()
configure_file("${scrfx_pc_template}" "${scrfx_pc_output}" @ONLY)
file(INSTALL "${scrfx_pc_output}" DESTINATION "${scrfx_pc_libdir_full}/pkgconfig")
