// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/LaunchAgentDescription.h"
#include "tests/Platform/Launch/LaunchTestBundle.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::LaunchTestBundle;

// Tests how agent descriptions are read from property list text and from a bundle's folder. Good
// text yields the name, label, service and a program path under the bundle root. Each refused case
// spoils one field of an otherwise valid description, so one rule at a time is tried.
constexpr const char* inputProgram = "Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent";

TEST(LaunchAgentDescription, ReadsLabelProgramInsideTheBundleAndService)
{
    const auto text = LaunchTestBundle::description("com.caldremon.tervalin.input-agent", inputProgram,
                                                    "com.caldremon.tervalin.input-agent.xpc");
    // The file name becomes the description's name, and the bundle root is joined to the relative
    // program path. No bundle is created at that place, so the text alone decides the result.
    const auto description = parseLaunchAgentDescription(text, "com.caldremon.tervalin.input-agent.plist", "/opt/T.app");
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->name, "com.caldremon.tervalin.input-agent.plist");
    EXPECT_EQ(description->label, "com.caldremon.tervalin.input-agent");
    EXPECT_EQ(description->program, fs::path("/opt/T.app") / inputProgram);
    EXPECT_EQ(description->programName(), "TervalinInputAgent");
    EXPECT_EQ(description->machServiceName, "com.caldremon.tervalin.input-agent.xpc");
}

struct RefusedRow {
    const char* why;
    std::string label;
    std::string program;
    std::string service;
};

class RefusedDescription : public ::testing::TestWithParam<RefusedRow> {};

// A description steers which program runs and what a unit file holds: only
// plain labels and programs inside the bundle are taken.
TEST_P(RefusedDescription, IsNotTaken)
{
    // The helper pastes the fields into the XML without escaping them, so a row can carry markup
    // of its own.
    const auto& row = GetParam();
    EXPECT_FALSE(parseLaunchAgentDescription(LaunchTestBundle::description(row.label, row.program, row.service),
                                             "x.plist", "/opt/T.app"))
        << row.why;
}

// The character reference &#10; is decoded by the XML reader into a line break, so the label would
// put ExecStart=/bin/sh on a line of its own in a unit file. The path through a dot is refused
// although it would stay inside the bundle.
INSTANTIATE_TEST_SUITE_P(
    Launch, RefusedDescription,
    ::testing::Values(RefusedRow{"empty label", "", inputProgram, "s"},
                      RefusedRow{"label with a slash", "../../etc/evil", inputProgram, "s"},
                      RefusedRow{"label with a line break", "a&#10;ExecStart=/bin/sh", inputProgram, "s"},
                      RefusedRow{"program outside", "com.x", "../../../bin/sh", "s"},
                      RefusedRow{"program absolute", "com.x", "/bin/sh", "s"},
                      RefusedRow{"program through dot", "com.x", "Contents/./MacOS/x", "s"},
                      RefusedRow{"no service", "com.x", inputProgram, ""}));

TEST(LaunchAgentDescription, FolderListingTakesValidPropertyListsByName)
{
    LaunchTestBundle bundle;
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the folder is read. The file b is written before a to show that the result is ordered by
    // name and not by creation.
    std::ofstream(bundle.launchAgents() / "b.plist") << LaunchTestBundle::description("com.b", "Contents/b", "b.xpc");
    std::ofstream(bundle.launchAgents() / "a.plist") << LaunchTestBundle::description("com.a", "Contents/a", "a.xpc");
    // This file has the right extension but not the right content, and the next has it the other
    // way round. Neither may appear, and neither may keep the good ones from being read.
    std::ofstream(bundle.launchAgents() / "c.plist") << "not a property list";
    std::ofstream(bundle.launchAgents() / "d.txt") << LaunchTestBundle::description("com.d", "Contents/d", "d.xpc");

    const auto descriptions = readLaunchAgentDescriptions(bundle.bundleRoot());
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(descriptions[0].label, "com.a");
    EXPECT_EQ(descriptions[1].label, "com.b");
    // A bundle without the folder gives an empty list and no error.
    EXPECT_TRUE(readLaunchAgentDescriptions(bundle.home.root() / "nowhere").empty());
}

} // namespace
} // namespace platform
