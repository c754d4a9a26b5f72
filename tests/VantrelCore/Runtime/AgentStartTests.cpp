// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/AgentStart.h"

#include "VantrelCore/Runtime/BuildVersion.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

// Tests the decision an agent takes at launch: go on, print its version, or stop for want of a
// usable X11 session. The table rows run through one parameterised test, which compares exit
// status, problem text and output with what the row expects. A separate test pins the exact
// version line, which the table checks only for being present.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string sessionType;
    std::string display;
    bool demoDesktop;
    // None: the agent starts.
    std::optional<int> exitStatus;
    // In what it says on its way out, if anything.
    std::string problem;
};

class AgentStart : public ::testing::TestWithParam<StartCase> {};

// 69 is what the agents' units list in RestartPreventExitStatus=.
TEST_P(AgentStart, EndsAtOnceOnlyForItsVersionOrWhereNoX11SessionIs)
{
    const StartCase& c = GetParam();
    const AgentStartDecision decision =
        decideAgentStart("TervalinInputAgent", c.arguments, c.sessionType, c.display, c.demoDesktop);
    EXPECT_EQ(decision.exitStatus, c.exitStatus);
    // An empty expected text needs its own exact comparison: searching for an empty string
    // succeeds in any string, so a row expecting silence would pass whatever was said.
    if (c.problem.empty())
        EXPECT_EQ(decision.problem, "");
    else
        EXPECT_NE(decision.problem.find(c.problem), std::string::npos) << decision.problem;
    // Holds because both rows with arguments contain --version; a row with other arguments and no
    // output would fail here.
    EXPECT_EQ(decision.output.empty(), c.arguments.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgentStart,
    ::testing::Values(
        StartCase{"AnX11Session", {}, "x11", ":0", false, std::nullopt, ""},
        StartCase{"ASessionOfUnknownTypeWithADisplay", {}, "", ":1", false, std::nullopt, ""},
        StartCase{"AWaylandSession", {}, "wayland", ":0", false, 69,
                  "TervalinInputAgent cannot work here: this is a Wayland session"},
        StartCase{"NoDisplay", {}, "x11", "", false, 69, "no X display is set"},
        StartCase{"NoSessionAtAll", {}, "", "", false, 69, "Tervalin needs an X11 session"},
        StartCase{"TheDemoDesktopNeedsNoSession", {}, "wayland", "", true, std::nullopt, ""},
        StartCase{"ItsVersionWithoutADisplay", {"--version"}, "", "", false, 0, ""},
        StartCase{"ItsVersionAmongOtherArguments", {"-platform", "offscreen", "--version"}, "wayland", "", false, 0, ""}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

TEST(AgentStart, TheVersionIsTheProgramsNameAndItsCompiledInVersion)
{
    EXPECT_EQ(decideAgentStart("TervalinWindowAgent", {"--version"}, "x11", ":0", false).output,
              "TervalinWindowAgent " + BuildVersion::current().shortVersion + "\n");
    // Without this, an empty version would satisfy the comparison above on both sides.
    EXPECT_FALSE(BuildVersion::current().shortVersion.empty());
}

} // namespace
} // namespace vantrel::core
