# SPDX-License-Identifier: GPL-3.0-or-later
# Run after an end-to-end program is built (tervalin_add_test): writes
# OUTPUT, one ctest entry per test that PROGRAM lists, each running that
# test alone with the entry's TIMEOUT and LABELS and ctest's skip by exit
# code (SKIP_CODE) as its only skip. The program learns the TIMEOUT from
# TERVALIN_TEST_TIMEOUT, for its watchdog (tests/Support/TestMain).
#
#   cmake -D PROGRAM=<path> -D OUTPUT=<file> -D TIMEOUT=<s> -D LABELS=<labels>
#         -D SKIP_CODE=<code> -P TervalinListTests.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A suite's line ends with a dot; each of its tests follows, indented, with
# the parameter's value after "#" for a parameterised one.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    string(APPEND entries
           "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${test}]==])\n"
           "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT ${TIMEOUT} LABELS [==[${LABELS}]==]"
           " SKIP_RETURN_CODE ${SKIP_CODE} ENVIRONMENT TERVALIN_TEST_TIMEOUT=${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${entries}")
