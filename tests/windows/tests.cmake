# The Windows build's tests: its programs run under Wine on the Linux machine that built them.
# GoogleTest is not in mingw-w64's tree, so these check what differs on Windows against the Linux
# build (SCRFX_NATIVE_SCRFX, the default preset's scrfx): the C embedding example, the scrfx
# command, and the Harbour binding's own tests built with the cross hbmk2, on each Windows GT.
set(SCRFX_NATIVE_SCRFX "" CACHE FILEPATH "A Linux scrfx to compare the Windows programs with")
set(win_src ${CMAKE_CURRENT_LIST_DIR})
set(win_dir ${PROJECT_BINARY_DIR}/tests/windows)
set(wine_sh ${win_src}/wine.sh)
file(MAKE_DIRECTORY ${win_dir})

# What Wine, the pseudo-terminal and Xvfb need, checked as a test of its own, so a missing package
# fails by name instead of skipping.
add_test(NAME windows.tools COMMAND bash -c [[
  for t in wine:wine script:bsdutils xvfb-run:xvfb; do
    command -v "${t%%:*}" >/dev/null || { echo "${t%%:*} is missing (Debian package ${t#*:}; scripts/install-windows-deps installs it)"; exit 1; }
  done
  echo "ok wine, script and xvfb-run are there"]])

# Nothing of the host's: no Linux header or library directory on any command line of the build.
add_test(NAME windows.no_host_files COMMAND bash -c [=[
  if grep -nE '(-I|-L|-isystem )?/usr/(include|lib/x86_64-linux-gnu)(/| |$)' "$1"; then
    echo "FAIL the Windows build names the host's headers or libraries (above)"; exit 1
  fi
  echo "ok the Windows build names no host header or library"]=] _ ${PROJECT_BINARY_DIR}/build.ninja)
set_tests_properties(windows.no_host_files PROPERTIES TIMEOUT 30 LABELS windows)

# Programs that need no DLL beside them: only Windows' own.
add_executable(example_embed ${PROJECT_SOURCE_DIR}/examples/embed/embed.c)
target_link_libraries(example_embed PRIVATE scrfx::scrfx)
set_target_properties(example_embed PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
add_test(NAME windows.embed COMMAND bash -c "\"$0\" \"$1\" | tr -d '\\r' | diff - \"$2\" && echo 'ok the embedding example prints its page'"
  ${wine_sh} $<TARGET_FILE:example_embed> ${PROJECT_SOURCE_DIR}/tests/package/embed_page.txt)
add_test(NAME windows.cli COMMAND bash ${win_src}/cli.sh ${wine_sh} $<TARGET_FILE:scrfx_cli> ${SCRFX_NATIVE_SCRFX}
  ${PROJECT_SOURCE_DIR} ${win_dir}/cli)
set_tests_properties(windows.tools windows.embed windows.cli PROPERTIES TIMEOUT 120 LABELS windows)

set(win_programs $<TARGET_FILE:example_embed> $<TARGET_FILE:scrfx_cli>)

if(TARGET scrfx_harbour)
  set(hb_dir ${win_dir}/harbour)
  file(MAKE_DIRECTORY ${hb_dir})
  set(hb_src ${PROJECT_SOURCE_DIR}/tests/harbour)
  # hbmk2 aiming at Windows reads an argument starting with / as an option, so every file it is
  # given is named relative to where it runs.
  file(RELATIVE_PATH hb_src_rel ${hb_dir} ${hb_src})
  file(RELATIVE_PATH hb_hbc_rel ${hb_dir} ${PROJECT_BINARY_DIR}/harbour/scrfx.hbc)

  add_custom_command(OUTPUT ${hb_dir}/cases/cases.prg ${hb_dir}/cases/cases.list
    COMMAND bash ${hb_src}/gen_cases.sh ${hb_dir}/cases ${hb_src}/cases/animations.calls ${hb_src}/cases/drawing.calls
      ${hb_src}/cases/values.calls ${PROJECT_SOURCE_DIR}/examples/demo.prg
    DEPENDS ${hb_src}/gen_cases.sh ${hb_src}/cases/animations.calls ${hb_src}/cases/drawing.calls
      ${hb_src}/cases/values.calls ${PROJECT_SOURCE_DIR}/examples/demo.prg
    COMMENT "Harbour and script forms of the binding's test cases" VERBATIM)

  # win_harbour_program(NAME GT SOURCES (relative to hb_dir)... [FLAGS ...])
  function(win_harbour_program name gt)
    cmake_parse_arguments(P "" "" "SOURCES;FLAGS" ${ARGN})
    set(deps)
    foreach(f IN LISTS P_SOURCES)
      get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${hb_dir})
      list(APPEND deps ${abs})
    endforeach()
    add_custom_command(OUTPUT ${hb_dir}/${name}.exe
      COMMAND ${HARBOUR_HBMK2} -q0 -plat=win -comp=mingw64 -gt${gt} ${P_FLAGS} -o${hb_dir}/${name} ${P_SOURCES} ${hb_hbc_rel}
      DEPENDS ${deps} scrfx_harbour scrfx
      WORKING_DIRECTORY ${hb_dir}
      COMMENT "hbmk2 ${name}.exe" VERBATIM)
    set_property(GLOBAL APPEND PROPERTY SCRFX_WIN_HARBOUR_PROGRAMS ${hb_dir}/${name}.exe)
  endfunction()

  set(driver_sources ${hb_src_rel}/driver.prg cases/cases.prg ${hb_src_rel}/helpers.c)
  foreach(gt nul std win wvt)
    win_harbour_program(driver_${gt} ${gt} SOURCES ${driver_sources})
  endforeach()
  win_harbour_program(cells nul SOURCES ${hb_src_rel}/cells.prg ${hb_src_rel}/helpers.c)
  win_harbour_program(pacing nul SOURCES ${hb_src_rel}/pacing.prg ${hb_src_rel}/helpers.c)
  win_harbour_program(threads nul FLAGS -mt SOURCES ${hb_src_rel}/threads.prg ${hb_src_rel}/helpers.c)
  win_harbour_program(random nul SOURCES ${hb_src_rel}/random.prg ${hb_src_rel}/helpers.c)
  win_harbour_program(porting nul SOURCES ${hb_src_rel}/porting.prg ${hb_src_rel}/helpers.c)
  get_property(hb_programs GLOBAL PROPERTY SCRFX_WIN_HARBOUR_PROGRAMS)
  add_custom_target(scrfx_windows_harbour_tests ALL DEPENDS ${hb_programs})
  list(APPEND win_programs ${hb_programs})

  # The differential driver as one command per GT: GTNUL and GTSTD as they are, GTWIN in a
  # pseudo-terminal, GTWVT on the X display wine.sh --display gives the whole run.
  foreach(gt nul std win wvt)
    set(how "")
    if(gt STREQUAL "win")
      set(how "--pty ")
    elseif(gt STREQUAL "wvt")
      set(how "--x11 ")
    endif()
    file(WRITE ${hb_dir}/driver_${gt}.sh "#!/bin/sh\nexec \"${wine_sh}\" ${how}\"${hb_dir}/driver_${gt}.exe\" \"$@\"\n")
    file(CHMOD ${hb_dir}/driver_${gt}.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  endforeach()

  # config driver [wrapper]: the configurations of the Linux tests that mean the same here, and
  # the colour one again on each Windows screen driver.
  set(differentials
    "colour nul" "mono std" "rows24 nul" "large nul" "percell nul" "unrecorded nul" "compatoff nul" "colour win" "colour wvt xvfb")
  foreach(d IN LISTS differentials)
    separate_arguments(d UNIX_COMMAND "${d}")
    list(GET d 0 config)
    list(GET d 1 gt)
    set(name windows.harbour.differential.${config}.gt${gt})
    set(run bash ${hb_src}/differential.sh ${hb_dir}/driver_${gt}.sh ${SCRFX_NATIVE_SCRFX} ${hb_dir}/cases
      ${hb_dir}/work/${config}.${gt} ${config})
    list(LENGTH d n)
    if(n GREATER 2)
      list(PREPEND run ${wine_sh} --display)
    endif()
    add_test(NAME ${name} COMMAND ${run})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS "windows;harbour")
    if(gt STREQUAL "wvt")
      # Wine's window handling binds to one display: nothing else runs under Wine meanwhile.
      set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
    endif()
  endforeach()

  add_test(NAME windows.harbour.cells COMMAND ${wine_sh} ${hb_dir}/cells.exe)
  add_test(NAME windows.harbour.threads COMMAND ${wine_sh} ${hb_dir}/threads.exe)
  add_test(NAME windows.harbour.random COMMAND ${wine_sh} ${hb_dir}/random.exe 25 80 percell)
  add_test(NAME windows.harbour.porting COMMAND ${wine_sh} ${hb_dir}/porting.exe)
  add_test(NAME windows.harbour.porting.strictenv COMMAND ${wine_sh} ${hb_dir}/porting.exe strictenv)
  set_tests_properties(windows.harbour.porting.strictenv PROPERTIES ENVIRONMENT SCRFX_STRICT=1)
  # Pacing on Wine's clock and timers, which are not Windows': the same generous checks as on
  # Linux, alone on the machine.
  add_test(NAME windows.harbour.pacing COMMAND ${wine_sh} ${hb_dir}/pacing.exe 123456)
  set_tests_properties(windows.harbour.pacing PROPERTIES ENVIRONMENT SCRFX_STEP_NS=123456 RUN_SERIAL ON)
  set_tests_properties(windows.harbour.cells windows.harbour.threads windows.harbour.random windows.harbour.pacing
    windows.harbour.porting windows.harbour.porting.strictenv
    PROPERTIES TIMEOUT 120 LABELS "windows;harbour")

  # The release zip unpacked into a copy of this Harbour, and a program built against it alone.
  get_filename_component(win_harbour_prefix ${HARBOUR_INCLUDE_DIR} DIRECTORY)
  add_test(NAME windows.release COMMAND bash ${win_src}/release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
    ${win_harbour_prefix} ${wine_sh} ${SCRFX_NATIVE_SCRFX} ${win_dir}/release)
  # scrfx.hbp with the cross hbmk2 alone, installed into a copy of this Harbour and used by name.
  add_test(NAME windows.hbp COMMAND bash ${PROJECT_SOURCE_DIR}/tests/harbour/hbp.sh ${PROJECT_SOURCE_DIR}
    ${win_harbour_prefix} ${SCRFX_NATIVE_SCRFX} ${win_dir}/hbp ${wine_sh})
  set_tests_properties(windows.release windows.hbp PROPERTIES TIMEOUT 180 LABELS "windows;harbour")
else()
  add_test(NAME windows.harbour COMMAND sh -c "echo 'no Harbour for Windows: configure with HARBOUR_ROOT=PREFIX of scripts/install-harbour --win64'; exit 77")
  set_tests_properties(windows.harbour PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10 LABELS windows)
endif()

# Every program here runs on a bare Windows: it imports no DLL but the system's own.
add_test(NAME windows.no_dlls COMMAND bash -c [=[
  bad=0
  for exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
    other=$(printf '%s\n' $dlls | grep -vxE '(kernel32|user32|gdi32|advapi32|msvcrt|ws2_32|winmm|shell32|ole32|oleaut32|comctl32|comdlg32|winspool|iphlpapi|mpr|imm32|msimg32|wininet|uuid|mapi32)\.dll' || true)
    if [ -n "$other" ]; then echo "FAIL $exe needs $other"; bad=1; fi
  done
  ((bad == 0)) && echo "ok $# programs import only Windows' own DLLs"]=] _ ${win_programs})
set_tests_properties(windows.no_dlls PROPERTIES TIMEOUT 60 LABELS windows)
