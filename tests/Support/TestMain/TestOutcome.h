// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/TestWatchdog.h"

#include <gtest/gtest.h>

namespace tervalin::testing {

// Runs every test selected and says how the run went, as ctest reads it: 1
// when anything failed, TERVALIN_TEST_SKIPPED_EXIT_CODE (ctest's
// SKIP_RETURN_CODE, cmake/TervalinTesting.cmake) when nothing failed and a
// test skipped, 0 otherwise. A program whose failures came with a skip is
// reported failed, never skipped. Under ctest a watchdog names the test and
// the waits it is in before ctest's timeout would end it (TestWatchdog); a
// run that ran out of time fails.
inline int runAllTests()
{
    const TestRunWatch watch;
    const int outcome = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (outcome != 0 || !run.Passed() || watch.ranOutOfTime())
        return 1;
    return run.skipped_test_count() > 0 ? TERVALIN_TEST_SKIPPED_EXIT_CODE : 0;
}

} // namespace tervalin::testing
