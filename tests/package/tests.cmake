# Packaging: the embedding example built in-tree and with add_subdirectory; then the library
# installed into a scratch prefix, and consumers built from that prefix alone as a foreign
# runtime would: C with find_package, C++ with every installed header, pkg-config with a plain
# compiler command line, the installed embedding example, and the installed scrfx command.
set(scrfx_package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)
set(scrfx_package_prefix ${scrfx_package_dir}/prefix)
set(scrfx_embed_output ${CMAKE_CURRENT_LIST_DIR}/embed_page.txt)
set(scrfx_run_check ${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

get_property(scrfx_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
set(scrfx_install_config)
set(scrfx_consumer_config)
set(scrfx_consumer_ctest_config)
if(scrfx_multi_config)
  set(scrfx_install_config --config $<CONFIG>)
  set(scrfx_consumer_config --build-config $<CONFIG>)
  set(scrfx_consumer_ctest_config -C $<CONFIG>)
endif()

# scrfx_consumer_test(NAME SOURCE dir [OPTIONS -D...] [COMMAND test command...]): configures,
# builds and runs a consumer project with the same compilers and flags as this build, so a
# sanitizer build links its runtime into the consumer. Without COMMAND the project's own ctest
# tests run.
function(scrfx_consumer_test name)
  cmake_parse_arguments(C "" "SOURCE" "OPTIONS;COMMAND" ${ARGN})
  if(NOT C_COMMAND)
    set(C_COMMAND ${CMAKE_CTEST_COMMAND} --output-on-failure ${scrfx_consumer_ctest_config})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_CTEST_COMMAND}
      --build-and-test ${C_SOURCE} ${scrfx_package_dir}/${name}
      --build-generator ${CMAKE_GENERATOR}
      --build-makeprogram ${CMAKE_MAKE_PROGRAM}
      ${scrfx_consumer_config}
      --build-options
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        -DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}
        -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
        -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
        -DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}
        ${C_OPTIONS}
      --test-command ${C_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# The embedding example, in this build and in a project that adds scrfx's sources as a
# subdirectory.
add_executable(example_embed ${PROJECT_SOURCE_DIR}/examples/embed/embed.c)
target_link_libraries(example_embed PRIVATE scrfx::scrfx)
set_target_properties(example_embed PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(example_embed PRIVATE -Wall -Wextra -Wpedantic)
endif()
add_test(NAME example.embed
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:example_embed> -DEXPECTED=${scrfx_embed_output}
    -P ${scrfx_run_check})
add_test(NAME example.embed_doc
  COMMAND ${CMAKE_COMMAND} -DDOC=${PROJECT_SOURCE_DIR}/docs/embedding.md -DEXPECTED=${scrfx_embed_output}
    -P ${CMAKE_CURRENT_LIST_DIR}/check_doc_output.cmake)
set_tests_properties(example.embed example.embed_doc PROPERTIES TIMEOUT 60)

scrfx_consumer_test(package.add_subdirectory SOURCE ${CMAKE_CURRENT_LIST_DIR}/subdir
  OPTIONS -DSCRFX_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DSCRFX_EXPECTED_OUTPUT=${scrfx_embed_output})

if(NOT SCRFX_INSTALL)
  return()
endif()

# A fresh prefix each run, so a header or target dropped from the install cannot linger.
add_test(NAME package.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${scrfx_package_dir})
add_test(NAME package.install
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${scrfx_package_prefix} ${scrfx_install_config})
set_tests_properties(package.clean package.install PROPERTIES FIXTURES_SETUP scrfx_package TIMEOUT 60)
set_tests_properties(package.install PROPERTIES DEPENDS package.clean)
# The add_subdirectory build lives in the same scratch directory.
set_tests_properties(package.add_subdirectory PROPERTIES DEPENDS package.clean)

set(scrfx_from_prefix -DCMAKE_PREFIX_PATH=${scrfx_package_prefix} -DSCRFX_EXPECTED_PREFIX=${scrfx_package_prefix})
scrfx_consumer_test(package.find_package SOURCE ${CMAKE_CURRENT_LIST_DIR}/consumer
  OPTIONS ${scrfx_from_prefix} COMMAND consumer)
scrfx_consumer_test(package.cxx_headers SOURCE ${CMAKE_CURRENT_LIST_DIR}/cxx_consumer
  OPTIONS ${scrfx_from_prefix} COMMAND cxx_consumer)
scrfx_consumer_test(package.embed_example SOURCE ${CMAKE_CURRENT_LIST_DIR}/embed_installed
  OPTIONS ${scrfx_from_prefix}
    -DSCRFX_EXAMPLE_DIR=${scrfx_package_prefix}/${CMAKE_INSTALL_DOCDIR}/examples/embed
    -DSCRFX_EXPECTED_OUTPUT=${scrfx_embed_output} -DSCRFX_RUN_CHECK=${scrfx_run_check})

find_program(SCRFX_PKG_CONFIG NAMES pkg-config pkgconf)
add_test(NAME package.pkg_config
  COMMAND ${CMAKE_COMMAND} -DPKG_CONFIG=${SCRFX_PKG_CONFIG} -DPREFIX=${scrfx_package_prefix}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR} -DVERSION=${PROJECT_VERSION} -DCC=${CMAKE_C_COMPILER}
    "-DFLAGS=${CMAKE_C_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}"
    -DSOURCE=${CMAKE_CURRENT_LIST_DIR}/consumer/shim.c -DOUTPUT=${scrfx_package_dir}/pkg_config_consumer
    -P ${CMAKE_CURRENT_LIST_DIR}/pkgconfig_build.cmake)

add_test(NAME package.include_tree
  COMMAND ${CMAKE_COMMAND} -DINCLUDE_DIR=${scrfx_package_prefix}/${CMAKE_INSTALL_INCLUDEDIR}
    -DPRIVATE_DIR=${PROJECT_SOURCE_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/check_include_tree.cmake)

# The installed command runs from the prefix, and so does the installed copy of the demo script.
set(scrfx_installed_cli ${scrfx_package_prefix}/${CMAKE_INSTALL_BINDIR}/scrfx${CMAKE_EXECUTABLE_SUFFIX})
add_test(NAME package.cli_demo
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${scrfx_installed_cli} "-DARGS=demo;--no-live"
    -DCONTAINS=STOCKMASTER -P ${scrfx_run_check})
add_test(NAME package.cli_example
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${scrfx_installed_cli}
    "-DARGS=run;${scrfx_package_prefix}/${CMAKE_INSTALL_DOCDIR}/examples/demo.prg;--text"
    -DCONTAINS=STOCKMASTER -P ${scrfx_run_check})

add_test(NAME package.docs
  COMMAND ${CMAKE_COMMAND} -DDOCS=${PROJECT_SOURCE_DIR}/docs
    -DINSTALLED=${scrfx_package_prefix}/${CMAKE_INSTALL_DOCDIR} -P ${CMAKE_CURRENT_LIST_DIR}/check_docs_installed.cmake)

set_tests_properties(package.find_package package.cxx_headers package.embed_example package.pkg_config
  package.include_tree package.cli_demo package.cli_example package.docs PROPERTIES FIXTURES_REQUIRED scrfx_package)
set_tests_properties(package.pkg_config package.include_tree package.cli_demo package.cli_example package.docs
  PROPERTIES TIMEOUT 60)
