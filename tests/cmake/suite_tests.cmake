# Registers a test program with CTest as one test per test suite
# ("core:TweakFile" runs test_core --gtest_filter=TweakFile.*), found when
# ctest runs, after the program is built. A suite's tests share one process:
# that halves the time of suites that start a graphics device or the game
# for each test, and of every test under the sanitizers, whose start-up
# costs more than most tests. Run one test alone with --gtest_filter.
set(VELKOR_SUITE_DISCOVER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/suite_tests_discover.cmake)

# The sanitizer build leaves out the suites and tests of
# tests/sanitized_elsewhere.txt: every line of code they reach is reached
# under the sanitizers by the tests that stay (the file says how that is
# found). The normal build runs them all.
set(VELKOR_SANITIZED_ELSEWHERE "")
if(VELKOR_SANITIZE)
  set(list ${CMAKE_CURRENT_LIST_DIR}/../sanitized_elsewhere.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND VELKOR_SANITIZED_ELSEWHERE "${line}")
    endif()
  endforeach()
endif()

# The suites that take minutes: they carry the ctest label "long", which
# ./test.sh leaves out (ctest -L long runs them).
set(VELKOR_LONG_SUITES "race:ReplayDrawnFullRace")

# A checked test program spends most of a second starting and stopping (the
# checks' records of its globals are registered at start and the leak
# checker scans them at exit), more than most suites take to run: the
# sanitizer build runs its quick suites several to a process, in batches
# ("core:QuickSuites1" ...). A suite is quick when the build's recorded
# times (tests/ctest_costs/sanitize.txt) give it less than two seconds; a
# suite without a recorded time runs alone until its time is recorded
# (tools/ctest_costs.py). The normal build runs one suite a process.
if(VELKOR_SANITIZE)
  set(VELKOR_QUICK_SUITE_COSTS ${CMAKE_CURRENT_LIST_DIR}/../ctest_costs/sanitize.txt)
else()
  set(VELKOR_QUICK_SUITE_COSTS "")
endif()

# Whether the test NAME (a suite "prefix:Suite" or a test added by name)
# stays out of this build: sets VAR to TRUE or FALSE.
function(velkor_sanitized_elsewhere name var)
  if("${name}" IN_LIST VELKOR_SANITIZED_ELSEWHERE)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(velkor_add_suite_tests target prefix)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(list_file ${base}_suites.cmake)
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${list_file}\" OR NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\"
     OR NOT \"${list_file}\" IS_NEWER_THAN \"${base}_suites_include.cmake\"
     OR (NOT \"${VELKOR_QUICK_SUITE_COSTS}\" STREQUAL \"\"
         AND NOT \"${list_file}\" IS_NEWER_THAN \"${VELKOR_QUICK_SUITE_COSTS}\"))
    set(VELKOR_SUITE_PROGRAM [==[$<TARGET_FILE:${target}>]==])
    set(VELKOR_SUITE_PREFIX [==[${prefix}]==])
    set(VELKOR_SUITE_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
    set(VELKOR_SUITE_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(VELKOR_SUITE_LIST_FILE [==[${list_file}]==])
    set(VELKOR_SUITE_LEFT_OUT [==[${VELKOR_SANITIZED_ELSEWHERE}]==])
    set(VELKOR_SUITE_LONG [==[${VELKOR_LONG_SUITES}]==])
    set(VELKOR_SUITE_QUICK_COSTS [==[${VELKOR_QUICK_SUITE_COSTS}]==])
    include([==[${VELKOR_SUITE_DISCOVER_SCRIPT}]==])
  endif()
  include(\"${list_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
endfunction()
