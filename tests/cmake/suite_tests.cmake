# Registers a test program with CTest as one test per test suite
# ("core:TweakFile" runs test_core --gtest_filter=TweakFile.*), found when
# ctest runs, after the program is built. A suite's tests share one process:
# that halves the time of suites that start a graphics device or the game
# for each test, and of every test under the sanitizers, whose start-up
# costs more than most tests. Run one test alone with --gtest_filter.
set(VELKOR_SUITE_DISCOVER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/suite_tests_discover.cmake)

function(velkor_add_suite_tests target prefix)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(list_file ${base}_suites.cmake)
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${list_file}\" OR NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\")
    set(VELKOR_SUITE_PROGRAM [==[$<TARGET_FILE:${target}>]==])
    set(VELKOR_SUITE_PREFIX [==[${prefix}]==])
    set(VELKOR_SUITE_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
    set(VELKOR_SUITE_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(VELKOR_SUITE_LIST_FILE [==[${list_file}]==])
    include([==[${VELKOR_SUITE_DISCOVER_SCRIPT}]==])
  endif()
  include(\"${list_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
endfunction()
