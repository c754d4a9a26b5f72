// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test program that has none of its own.
#include "tests/Support/TestMain/TestOutcome.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return tervalin::testing::runAllTests();
}
