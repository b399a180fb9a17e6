include(GoogleTest)

# korva_add_test(<name> SOURCES ... LIBS ...)
# One gtest executable; its cases are registered one by one with ctest.
# Tests run headless: Qt widgets use the offscreen platform.
function(korva_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT "korva_test_main" IN_LIST T_LIBS AND NOT "korva_test_main_gui" IN_LIST T_LIBS
     AND NOT "GTest::gtest_main" IN_LIST T_LIBS)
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


# korva_add_folders(<dir>...)
# Adds the listed subfolders in order (later ones may link earlier ones). A
# listed folder that is missing fails in add_subdirectory; a folder with a
# CMakeLists.txt that is not listed fails here, so no library is skipped
# without anyone noticing.
function(korva_add_folders)
  foreach(dir IN LISTS ARGN)
    add_subdirectory(${dir})
  endforeach()
  file(GLOB _lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_list IN LISTS _lists)
    get_filename_component(_dir ${_list} DIRECTORY)
    if(NOT _dir IN_LIST ARGN AND NOT _dir STREQUAL "bench")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_dir} has a CMakeLists.txt but is not in this folder's "
                          "korva_add_folders list")
    endif()
  endforeach()
endfunction()
