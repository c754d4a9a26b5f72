// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace tervalin::testing {

// Whether this is CI's run (CI set to anything), where every test must run:
// a test that finds something missing fails there instead of skipping.
inline bool runsInCI()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

} // namespace tervalin::testing

// Skips the test, saying `why`, when `met` does not hold on this machine; in
// CI the same lack fails it. Only for what a machine may lack (a tool, a
// user), never for what the code under test does.
#define TERVALIN_REQUIRE(met, why)                                                                              \
    do {                                                                                                        \
        if (!(met)) {                                                                                           \
            if (::tervalin::testing::runsInCI())                                                                \
                FAIL() << (why) << " (CI is set: every test must run)";                                         \
            GTEST_SKIP() << (why);                                                                              \
        }                                                                                                       \
    } while (false)
