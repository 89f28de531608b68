# dorvanex_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# One GoogleTest executable registered with ctest; under the windows preset it runs through
# Wine (CMAKE_CROSSCOMPILING_EMULATOR) and holds the "wine" resource lock.
function(dorvanex_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT DORVANEX_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(WIN32)
    # One Wine process per executable: starting Wine per test case would cost seconds each.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "windows;${T_LABELS}")
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "native;${T_LABELS}")
  endif()
endfunction()

# dorvanex_add_script_test(NAME name SCRIPT file.sh LABELS l1 l2 TIMEOUT seconds [ARGS a b]
#                          [ENVIRONMENT VAR=value ...])
# A whole-program test script, run by bash in this build folder, with the harness's folders in
# its environment: DORVANEX_E2E_DIR (tests/e2e), DORVANEX_APP_DIR and DORVANEX_E2E_ARTIFACTS.
function(dorvanex_add_script_test)
  cmake_parse_arguments(T "" "NAME;SCRIPT;TIMEOUT" "LABELS;ARGS;ENVIRONMENT" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND bash ${T_SCRIPT} ${T_ARGS} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "DORVANEX_E2E_DIR=${CMAKE_SOURCE_DIR}/tests/e2e;DORVANEX_APP_DIR=${DORVANEX_APP_DIR};DORVANEX_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts/${T_NAME};${T_ENVIRONMENT}")
endfunction()
