// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/ProcessInfo/ProcessInfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace platform {
namespace {

// Checks that operatingSystemVersionString joins the PRETTY_NAME of the given text with the kernel
// release, and that the architecture is the one uname reports.
TEST(ProcessInfo, NamesTheDistributionAndTheKernel)
{
    EXPECT_EQ(operatingSystemVersionString("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                           "VERSION_ID=\"12\"\n",
                                           "6.1.0-18-amd64"),
              "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
    // Single quotes are stripped like double ones, and \" inside them becomes a plain quote.
    EXPECT_EQ(operatingSystemVersionString("PRETTY_NAME='Say \\\"hi\\\"'\n", "6.8"), "Say \"hi\", Linux 6.8");
    EXPECT_EQ(operatingSystemVersionString("PRETTY_NAME=Bare\n", "6.8"), "Bare, Linux 6.8");
    // Without a PRETTY_NAME the distribution and its comma are left out.
    EXPECT_EQ(operatingSystemVersionString("", "6.8"), "Linux 6.8");
}

TEST(ProcessInfo, TheArchitectureIsTheMachineThisRunsOn)
{
    struct utsname system {};
    ASSERT_EQ(::uname(&system), 0);
    EXPECT_EQ(processorArchitecture(), system.machine);
    EXPECT_FALSE(operatingSystemVersionString().empty());
}

} // namespace
} // namespace platform
