// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/AppBundle.h"

#include "Platform/Launch/LaunchAgentDescription.h"

#include <gtest/gtest.h>

#include <regex>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::AppWorld;

// Each agent's field is its name followed by size and modification time, or by "missing". Fields
// are joined by "|" after the version, input agent before window agent. One bundle object serves
// both the first and second fingerprint, so the removal in between shows up only because the call
// looks at the disk again.
TEST(AgentFingerprint, NamesTheBuildAndEachExecutablesSizeAndTime)
{
    AppWorld world;
    const AppBundle bundle = AppBundle::at(world.bundleRoot, *world.files);
    const std::string fingerprint = agentBundleFingerprint(bundle, *world.files);
    // regex_match has to cover the whole string, so an extra field would fail too. The sizes are
    // exact and differ by one, which catches two swapped entries; the time is matched by its shape
    // alone, since it changes with each run.
    EXPECT_TRUE(std::regex_match(fingerprint, std::regex(R"(1\.0\.0\|TervalinInputAgent\.app:19:\d+\.\d+)"
                                                         R"(\|TervalinWindowAgent\.app:20:\d+\.\d+)")))
        << fingerprint;

    fs::remove(world.bundleRoot / "Contents/Library/LoginItems/TervalinWindowAgent.app/Contents/MacOS/TervalinWindowAgent");
    EXPECT_TRUE(agentBundleFingerprint(bundle, *world.files).ends_with("|TervalinWindowAgent.app:missing"));

    // An empty version still fills the first field, with "unknown", so the agents' fields keep
    // their places.
    const AppBundle withoutVersion(world.bundleRoot, {});
    EXPECT_TRUE(agentBundleFingerprint(withoutVersion, *world.files).starts_with("unknown|"));
}

// A helper is ours only when it is inside our bundle; a program of that name
// beside the bundle could be anybody's.
TEST(AppBundle, FindsHelpersInsideItsLoginItemsOnly)
{
    AppWorld world;
    const AppBundle bundle = AppBundle::at(world.bundleRoot, *world.files);
    EXPECT_EQ(bundle.helperAppURL("TervalinInputAgent.app", *world.files),
              world.bundleRoot / "Contents/Library/LoginItems/TervalinInputAgent.app");
    EXPECT_EQ(bundle.agentExecutableURL("TervalinInputAgent.app", *world.files),
              world.bundleRoot / "Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent");

    // The program really exists, so the lookup by plain name on the next line comes back empty
    // because of where the program lies, not because it is absent.
    world.write(world.bundleRoot.parent_path() / "TervalinHelper.app" / "Contents" / "MacOS" / "TervalinHelper", "x");
    EXPECT_FALSE(bundle.helperAppURL("TervalinHelper.app", *world.files).has_value());
    EXPECT_FALSE(bundle.helperAppURL("../../../TervalinHelper.app", *world.files).has_value());
    // A default-made bundle has no root, so even the name of a real agent finds nothing.
    EXPECT_FALSE(AppBundle().helperAppURL("TervalinInputAgent.app", *world.files).has_value());
}

TEST(BuiltBundle, DescribesEachAgentWithItsLabelProgramAndService)
{
    const auto descriptions = platform::readLaunchAgentDescriptions(TERVALIN_BUNDLE_DIR);
    // With the counts equal, finding each table entry below also shows that the bundle describes
    // no agent the table lacks.
    ASSERT_EQ(descriptions.size(), agentTable.size());
    for (const AgentEntry& agent : agentTable) {
        const auto found = std::find_if(descriptions.begin(), descriptions.end(),
                                        [&](const auto& description) { return description.name == agent.descriptionName; });
        // This has to stop the test, because found is dereferenced right after and the end
        // iterator must not be.
        ASSERT_NE(found, descriptions.end()) << agent.descriptionName;
        EXPECT_EQ(found->label, agent.label);
        EXPECT_EQ(found->machServiceName, agent.machServiceName);
        EXPECT_EQ(found->program, fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LoginItems" / agent.appName
                                      / "Contents/MacOS" / agent.executableName);
    }
}

} // namespace
} // namespace tervalin::app
