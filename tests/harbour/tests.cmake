# The Harbour binding in Harbour programs, built with hbmk2 against the build tree's scrfx.hbc.
# Without Harbour the same tests are listed and report themselves skipped.
set(SCRFX_HARBOUR_TEST_NAMES
  harbour.differential.colour harbour.differential.mono harbour.differential.rows24
  harbour.differential.large harbour.differential.percell harbour.differential.unrecorded
  harbour.differential.compatoff
  harbour.cells harbour.pacing harbour.pacing.default harbour.threads harbour.random.page
  harbour.random.small harbour.random.large harbour.random.mixed harbour.own_prnt harbour.porting harbour.porting.strictenv
  harbour.pacing.huge harbour.install harbour.found_by_name
  harbour.docs harbour.docs.functions harbour.docs.readme harbour.docs.stale harbour.tmux_demo)
# scrfx.hbp, built and installed by hbmk2 alone.
list(APPEND SCRFX_HARBOUR_TEST_NAMES harbour.hbp)

if(NOT TARGET scrfx_harbour)
  foreach(t IN LISTS SCRFX_HARBOUR_TEST_NAMES)
    add_test(NAME ${t} COMMAND sh -c "echo 'no Harbour: configure with HARBOUR_ROOT=PREFIX (scripts/install-harbour builds one)'; exit 77")
    set_tests_properties(${t} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10 LABELS harbour)
  endforeach()
  return()
endif()

set(hb_dir ${CMAKE_CURRENT_BINARY_DIR}/harbour)
set(hb_src ${CMAKE_CURRENT_LIST_DIR})
set(hb_hbc ${PROJECT_BINARY_DIR}/harbour/scrfx.hbc)

# scrfx_harbour_program(NAME GT gt SOURCES prg... [DEPENDS files...] [FLAGS hbmk2 flags...])
function(scrfx_harbour_program name)
  cmake_parse_arguments(P "" "GT" "SOURCES;DEPENDS;FLAGS" ${ARGN})
  add_custom_command(OUTPUT ${hb_dir}/${name}
    COMMAND ${HARBOUR_HBMK2} -q0 -gt${P_GT} ${P_FLAGS} -o${hb_dir}/${name} ${P_SOURCES} ${hb_hbc}
    DEPENDS ${P_SOURCES} ${P_DEPENDS} scrfx_harbour scrfx
    WORKING_DIRECTORY ${hb_dir}
    COMMENT "hbmk2 ${name}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY SCRFX_HARBOUR_PROGRAMS ${hb_dir}/${name})
endfunction()

# The calls of each case, written once, as a scrfx script and as Harbour.
file(GLOB hb_case_files CONFIGURE_DEPENDS ${hb_src}/cases/*.calls)
list(APPEND hb_case_files ${PROJECT_SOURCE_DIR}/examples/demo.prg)
add_custom_command(OUTPUT ${hb_dir}/cases/cases.prg ${hb_dir}/cases/cases.list
  COMMAND bash ${hb_src}/gen_cases.sh ${hb_dir}/cases ${hb_case_files}
  DEPENDS ${hb_src}/gen_cases.sh ${hb_case_files}
  COMMENT "Harbour and script forms of the binding's test cases" VERBATIM)
file(MAKE_DIRECTORY ${hb_dir})

set(hb_driver ${hb_src}/driver.prg ${hb_dir}/cases/cases.prg ${hb_src}/helpers.c)
scrfx_harbour_program(driver_colour GT nul SOURCES ${hb_driver})
scrfx_harbour_program(driver_mono GT std SOURCES ${hb_driver})
scrfx_harbour_program(cells GT nul SOURCES ${hb_src}/cells.prg ${hb_src}/helpers.c)
scrfx_harbour_program(pacing GT nul SOURCES ${hb_src}/pacing.prg ${hb_src}/helpers.c)
scrfx_harbour_program(threads GT nul FLAGS -mt SOURCES ${hb_src}/threads.prg ${hb_src}/helpers.c)
scrfx_harbour_program(random GT nul SOURCES ${hb_src}/random.prg ${hb_src}/helpers.c)
scrfx_harbour_program(own_prnt GT nul SOURCES ${hb_src}/own_prnt.prg)
scrfx_harbour_program(porting GT nul SOURCES ${hb_src}/porting.prg ${hb_src}/helpers.c)
scrfx_harbour_program(demo_trm GT trm SOURCES ${PROJECT_SOURCE_DIR}/examples/harbour/demo.prg)
get_property(hb_programs GLOBAL PROPERTY SCRFX_HARBOUR_PROGRAMS)
add_custom_target(scrfx_harbour_tests ALL DEPENDS ${hb_programs})

foreach(config colour mono rows24 large percell unrecorded compatoff)
  set(driver ${hb_dir}/driver_colour)
  if(config STREQUAL "mono")
    set(driver ${hb_dir}/driver_mono)
  endif()
  add_test(NAME harbour.differential.${config}
    COMMAND bash ${hb_src}/differential.sh ${driver} $<TARGET_FILE:scrfx_cli> ${hb_dir}/cases
      ${hb_dir}/work/${config} ${config})
  set_tests_properties(harbour.differential.${config} PROPERTIES TIMEOUT 60 LABELS harbour)
endforeach()

add_test(NAME harbour.cells COMMAND ${hb_dir}/cells)
add_test(NAME harbour.pacing COMMAND ${hb_dir}/pacing 123456)
set_tests_properties(harbour.pacing PROPERTIES ENVIRONMENT SCRFX_STEP_NS=123456 RUN_SERIAL ON)
# Not a whole number: the default.
add_test(NAME harbour.pacing.default COMMAND ${hb_dir}/pacing 250000)
set_tests_properties(harbour.pacing.default PROPERTIES ENVIRONMENT SCRFX_STEP_NS=12x RUN_SERIAL ON)
# Beyond what SCRFX_STEPNS() returns exactly: the default too.
add_test(NAME harbour.pacing.huge COMMAND ${hb_dir}/pacing 250000)
set_tests_properties(harbour.pacing.huge PROPERTIES ENVIRONMENT SCRFX_STEP_NS=18446744073709551614 RUN_SERIAL ON)
add_test(NAME harbour.threads COMMAND ${hb_dir}/threads)
add_test(NAME harbour.random.page COMMAND ${hb_dir}/random 25 80 percell)
add_test(NAME harbour.random.small COMMAND ${hb_dir}/random 10 40)
add_test(NAME harbour.random.large COMMAND ${hb_dir}/random 30 100)
add_test(NAME harbour.random.mixed COMMAND ${hb_dir}/random 25 80 mixed)
add_test(NAME harbour.own_prnt COMMAND ${hb_dir}/own_prnt)
add_test(NAME harbour.porting COMMAND ${hb_dir}/porting)
add_test(NAME harbour.porting.strictenv COMMAND ${hb_dir}/porting strictenv)
set_tests_properties(harbour.porting.strictenv PROPERTIES ENVIRONMENT SCRFX_STRICT=1)
set_tests_properties(harbour.own_prnt harbour.porting harbour.porting.strictenv harbour.cells harbour.pacing harbour.pacing.default harbour.pacing.huge harbour.threads
  harbour.random.page harbour.random.small harbour.random.large harbour.random.mixed PROPERTIES TIMEOUT 60 LABELS harbour)

# The installed binding: examples/harbour/demo.prg built with nothing but the installed scrfx.hbc,
# its final screen equal to the script demo's; then in a real terminal under GTTRM.
if(SCRFX_INSTALL)
  add_test(NAME harbour.install
    COMMAND bash ${hb_src}/install_demo.sh ${HARBOUR_HBMK2} ${scrfx_package_prefix}
      ${CMAKE_INSTALL_DATADIR} ${CMAKE_INSTALL_DOCDIR} $<TARGET_FILE:scrfx_cli> ${hb_dir}/install)
  set_tests_properties(harbour.install PROPERTIES FIXTURES_REQUIRED scrfx_package TIMEOUT 120 LABELS harbour)
  # Installed into a copy of the Harbour prefix the build uses: found by name, as users find it.
  get_filename_component(hb_prefix ${HARBOUR_HBMK2} DIRECTORY)
  get_filename_component(hb_prefix ${hb_prefix} DIRECTORY)
  add_test(NAME harbour.found_by_name
    COMMAND bash ${hb_src}/found_by_name.sh ${hb_prefix} ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND}
      ${CMAKE_NM} $<TARGET_FILE:scrfx_cli> ${hb_dir}/found_by_name ${hb_hbc})
  set_tests_properties(harbour.found_by_name PROPERTIES TIMEOUT 120 LABELS harbour)
else()
  foreach(t harbour.install harbour.found_by_name)
    add_test(NAME ${t} COMMAND sh -c "echo 'SCRFX_INSTALL is off'; exit 77")
    set_tests_properties(${t} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10 LABELS harbour)
  endforeach()
endif()
# The programs of docs/harbour.md and the README, built and run, with the output and screens it shows; and the
# checker itself failing on a document whose output block is not what its program prints.
add_test(NAME harbour.docs
  COMMAND bash ${hb_src}/doc_examples.sh ${PROJECT_SOURCE_DIR}/docs/harbour.md ${HARBOUR_HBMK2} ${hb_hbc}
    ${hb_src} ${hb_dir}/docs)
# Every Harbour function of the binding (scrfx.hbx, made from its sources) is in the reference.
add_test(NAME harbour.docs.functions
  COMMAND bash -c [[missing=$(sed -n 's/^DYNAMIC //p' "$0" | while read -r f; do grep -q "\b$f\b" "$1" || echo "$f"; done)
    [ -z "$missing" ] || { echo "docs/harbour.md does not name: $missing"; exit 1; }; echo "ok: docs/harbour.md names every function of $0"]]
    ${PROJECT_BINARY_DIR}/harbour/scrfx.hbx ${PROJECT_SOURCE_DIR}/docs/harbour.md)
add_test(NAME harbour.docs.readme
  COMMAND bash ${hb_src}/doc_examples.sh ${PROJECT_SOURCE_DIR}/README.md ${HARBOUR_HBMK2} ${hb_hbc}
    ${hb_src} ${hb_dir}/docs_readme)
add_test(NAME harbour.docs.stale
  COMMAND bash ${hb_src}/doc_examples.sh ${hb_src}/stale_doc.md ${HARBOUR_HBMK2} ${hb_hbc}
    ${hb_src} ${hb_dir}/docs_stale)
set_tests_properties(harbour.docs harbour.docs.functions harbour.docs.readme harbour.docs.stale PROPERTIES TIMEOUT 180 LABELS harbour)
set_tests_properties(harbour.docs.stale PROPERTIES
  PASS_REGULAR_EXPRESSION "the output shown after example 1 .stale.prg. is not what it gives")
add_test(NAME harbour.tmux_demo COMMAND bash ${hb_src}/tmux_demo.sh ${hb_dir}/demo_trm)
set_tests_properties(harbour.tmux_demo PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS harbour)

# scrfx.hbp with nothing but a copy of this Harbour: built, installed into it, and used by name.
get_filename_component(hb_prefix ${HARBOUR_INCLUDE_DIR} DIRECTORY)
add_test(NAME harbour.hbp COMMAND bash ${hb_src}/hbp.sh ${PROJECT_SOURCE_DIR} ${hb_prefix} $<TARGET_FILE:scrfx_cli>
  ${hb_dir}/hbp)
set_tests_properties(harbour.hbp PROPERTIES TIMEOUT 180 LABELS harbour)
