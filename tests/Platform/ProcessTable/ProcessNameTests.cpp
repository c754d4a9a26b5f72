// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/ProcessName.h"
#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the rules that turn raw kernel text into what a process list shows. One test covers the
// choice between the kernel's name and the first argument, one the word for a state letter, and
// one the start time in a stat line. The inputs are literals, so no live process or /proc folder
// is needed.
TEST(ProcessNameTest, TakesTheFullProgramNameWhenTheKernelNameIsItsStart)
{
    struct Case {
        const char* kernel;
        const char* first;
        const char* expected;
    };
    // The kernel keeps at most 15 characters of a name, so "gnome-terminal-" is a cut one that the
    // first argument completes. "Web Content" does not begin "firefox", so there the kernel's name
    // stands.
    const Case cases[] = {
        {"gnome-terminal-", "/usr/libexec/gnome-terminal-server", "gnome-terminal-server"},
        {"xterm", "xterm", "xterm"},
        {"bash", "-bash", "bash"},                        // a login shell's "-bash" is not its name
        {"Web Content", "/usr/lib/firefox/firefox", "Web Content"}, // renamed itself
        {"kworker/0:1", "", "kworker/0:1"},              // kernel threads have no arguments
        {"py (x)", "/opt/py (x) tool", "py (x) tool"},    // spaces and parentheses
    };
    for (const auto& c : cases)
        EXPECT_EQ(processDisplayName(c.kernel, c.first), c.expected) << c.kernel << " / " << c.first;
}

TEST(ProcessNameTest, StateWords)
{
    const std::pair<char, const char*> cases[] = {{'R', "Running"}, {'S', "Sleeping"}, {'D', "Sleeping"},
                                                  {'I', "Sleeping"}, {'T', "Stopped"},  {'t', "Stopped"},
                                                  {'Z', "Zombie"},   {'X', "—"},        {'?', "—"}};
    for (const auto& [state, word] : cases)
        EXPECT_EQ(processStateWord(state), word) << state;
}

TEST(ProcessNameTest, StartTimeIsReadPastANameWithParentheses)
{
    // The name itself holds ")", so fields can only be counted from the last one. With the state S
    // as the first field after it, the start time is the twentieth, 98765.
    EXPECT_EQ(startTicksFromStat("42 (a) b) c) S 1 42 42 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 98765 1000 200"),
              98765U);
    EXPECT_EQ(startTicksFromStat("42 (short) S 1 2"), std::nullopt);
    EXPECT_EQ(startTicksFromStat("no parenthesis"), std::nullopt);
}

} // namespace
} // namespace platform
