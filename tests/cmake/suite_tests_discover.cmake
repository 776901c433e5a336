# Run by ctest: lists the suites of VELKOR_SUITE_PROGRAM and writes one
# add_test a suite into VELKOR_SUITE_LIST_FILE.
execute_process(COMMAND "${VELKOR_SUITE_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${VELKOR_SUITE_WORKING_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${VELKOR_SUITE_PROGRAM} failed (${result}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column: "Suite." or "Suite.  # TypeParam = ...".
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(name "${VELKOR_SUITE_PREFIX}:${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${VELKOR_SUITE_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${VELKOR_SUITE_WORKING_DIR}]==]"
      " ENVIRONMENT [==[${VELKOR_SUITE_ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${VELKOR_SUITE_LIST_FILE}" "${content}")
