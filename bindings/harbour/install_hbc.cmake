# Runs at install time (from hbmk2.cmake): writes scrfx.hbc into each of scrfx_hbc_dirs, naming
# the archives' directory and the headers' directory relative to the file, as hbmk2 reads them,
# for the prefix being installed to (also one chosen with cmake --install --prefix).
function(scrfx_hbc_full out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

scrfx_hbc_full(scrfx_hbc_lib "${scrfx_hbc_lib_dir}")
scrfx_hbc_full(scrfx_hbc_inc "${scrfx_hbc_inc_dir}")
set(scrfx_hbc_n 0)
foreach(dir IN LISTS scrfx_hbc_dirs)
  scrfx_hbc_full(full "${dir}")
  file(RELATIVE_PATH lib "${full}" "${scrfx_hbc_lib}")
  file(RELATIVE_PATH inc "${full}" "${scrfx_hbc_inc}")
  foreach(var lib inc)
    if("${${var}}" STREQUAL "")
      set(${var} .)
    endif()
  endforeach()
  math(EXPR scrfx_hbc_n "${scrfx_hbc_n} + 1")
  set(out "${scrfx_hbc_scratch}/${scrfx_hbc_n}/scrfx.hbc")
  set(libpaths "libpaths=${lib}\n")
  if(scrfx_hbc_core_lib)
    set(libpaths "")
  endif()
  file(WRITE "${out}"
    "# hbmk2 settings for the scrfx Harbour binding: hbmk2 app.prg scrfx.hbc\n"
    "${libpaths}"
    "libs=scrfx_harbour scrfx\n"
    "incpaths=${inc}\n"
    "${scrfx_hbc_extra}\n")
  file(INSTALL "${out}" DESTINATION "${full}")
endforeach()
