# Run after a test program is built: lists its tests and writes one ctest
# test per test suite into CTEST_FILE, so that a suite's tests share one
# process (a sanitizer build spends a fifth of a second starting each).
# A value-parameterised test (a seed, a table row) stays a test of its own:
# those are the long ones, and ctest spreads them over its processes.
# Each takes one of the `runs` a resource spec file gives ctest (the test
# command's; without one ctest ignores it).
#
# The tests of a suite in LONG_SUITES (comma-separated) run alone too, and
# start first (their cost): a long suite in one process would hold up the
# end of a run.
#
# Takes TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, LABEL, ENVIRONMENT, LONG_SUITES.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()

string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
string(REPLACE "," ";" longSuites "${LONG_SUITES}")
set(script "")
set(suite "")
set(suiteAdded FALSE)

# One ctest test running the tests `filter` selects.
macro(add_suite_test name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " SKIP_RETURN_CODE 77 LABELS [==[${LABEL}]==] ENVIRONMENT_MODIFICATION [==[${ENVIRONMENT}]==]"
    " RESOURCE_GROUPS runs:1)\n")
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^Running main\\(\\)" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^  ")
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    set(suiteAdded FALSE)
    list(FIND longSuites "${suite}" long)
  elseif(line MATCHES "# GetParam\\(\\)")
    string(REGEX REPLACE "^  ([^ ]+).*" "\\1" test "${line}")
    add_suite_test("${suite}.${test}" "${suite}.${test}")
  elseif(NOT long EQUAL -1)
    string(REGEX REPLACE "^  ([^ ]+).*" "\\1" test "${line}")
    add_suite_test("${suite}.${test}" "${suite}.${test}")
    string(APPEND script "set_tests_properties([==[${suite}.${test}]==] PROPERTIES COST 100)\n")
  elseif(NOT suiteAdded)
    add_suite_test("${suite}" "${suite}.*")
    set(suiteAdded TRUE)
  endif()
endforeach()

file(WRITE "${CTEST_FILE}" "${script}")
