# Packaging: install the library into a scratch prefix, then build and run a small C consumer
# against it with find_package(scrfx), as a foreign runtime embedding the library would.
if(NOT SCRFX_INSTALL)
  return()
endif()

set(scrfx_package_prefix ${CMAKE_CURRENT_BINARY_DIR}/package/prefix)
set(scrfx_package_build ${CMAKE_CURRENT_BINARY_DIR}/package/consumer)

get_property(scrfx_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
set(scrfx_install_config)
set(scrfx_consumer_config)
if(scrfx_multi_config)
  set(scrfx_install_config --config $<CONFIG>)
  set(scrfx_consumer_config --build-config $<CONFIG>)
endif()

# A fresh prefix each run, so a header or target dropped from the install cannot linger.
add_test(NAME package.clean
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${scrfx_package_prefix} ${scrfx_package_build})
add_test(NAME package.install
  COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${scrfx_package_prefix} ${scrfx_install_config})
set_tests_properties(package.clean PROPERTIES FIXTURES_SETUP scrfx_package)
set_tests_properties(package.install PROPERTIES FIXTURES_SETUP scrfx_package DEPENDS package.clean)

# Same compilers and flags as this build, so a sanitizer build links its runtime into the consumer.
add_test(NAME package.find_package
  COMMAND ${CMAKE_CTEST_COMMAND}
    --build-and-test ${CMAKE_CURRENT_LIST_DIR}/consumer ${scrfx_package_build}
    --build-generator ${CMAKE_GENERATOR}
    --build-makeprogram ${CMAKE_MAKE_PROGRAM}
    ${scrfx_consumer_config}
    --build-options
      -DCMAKE_PREFIX_PATH=${scrfx_package_prefix}
      -DSCRFX_EXPECTED_PREFIX=${scrfx_package_prefix}
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
    --test-command consumer)
set_tests_properties(package.find_package PROPERTIES FIXTURES_REQUIRED scrfx_package)
