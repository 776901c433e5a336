# Run by ctest: lists the suites of VELKOR_SUITE_PROGRAM and writes one
# add_test a suite into VELKOR_SUITE_LIST_FILE. The suites ("prefix:Suite")
# and tests ("prefix:Suite.Test") of VELKOR_SUITE_LEFT_OUT are left out: a
# suite left out whole is added disabled, so that ctest still names it. The
# suites of VELKOR_SUITE_LONG get the label "long".
execute_process(COMMAND "${VELKOR_SUITE_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${VELKOR_SUITE_WORKING_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${VELKOR_SUITE_PROGRAM} failed (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column: "Suite." or "Suite.  # TypeParam = ...";
  # its tests follow, indented.
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(left_out_${suite} "")
    endif()
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    # (list(FIND): ctest reads this file without a policy for IN_LIST)
    set(test "${suite}.${CMAKE_MATCH_1}")
    list(FIND VELKOR_SUITE_LEFT_OUT "${VELKOR_SUITE_PREFIX}:${test}" at)
    if(at GREATER -1)
      list(APPEND left_out_${suite} "${test}")
    endif()
  endif()
endforeach()
set(content "")
foreach(suite IN LISTS suites)
  set(name "${VELKOR_SUITE_PREFIX}:${suite}")
  set(filter "${suite}.*")
  if(left_out_${suite})
    string(REPLACE ";" ":" left_out "${left_out_${suite}}")
    string(APPEND filter "-${left_out}")
  endif()
  string(APPEND content
    "add_test([==[${name}]==] [==[${VELKOR_SUITE_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${VELKOR_SUITE_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${VELKOR_SUITE_ENVIRONMENT}]==])\n")
  list(FIND VELKOR_SUITE_LEFT_OUT "${name}" at)
  if(at GREATER -1)
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
  list(FIND VELKOR_SUITE_LONG "${name}" at)
  if(at GREATER -1)
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES LABELS long)\n")
  endif()
endforeach()
file(WRITE "${VELKOR_SUITE_LIST_FILE}" "${content}")
