include(GoogleTest)

# korva_add_test(<name> SOURCES ... LIBS ...)
# One gtest executable; its cases are registered one by one with ctest.
# Tests run headless: Qt widgets use the offscreen platform.
function(korva_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT "korva_test_main" IN_LIST T_LIBS AND NOT "GTest::gtest_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE korva_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: a list here is split by gtest_discover_tests.
    # korva_test_main picks the offscreen platform itself.
    PROPERTIES ENVIRONMENT "KORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TEST_PREFIX "${name}.")
endfunction()

# korva_add_fuzzer(<name> SOURCES ... LIBS ...) -- only with KORVA_FUZZ (clang).
function(korva_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KORVA_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-bin)
  add_dependencies(korva_fuzzers ${name})
endfunction()

