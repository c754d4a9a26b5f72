// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/AppProgramFolder.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "VantrelCore/Runtime/BuildVersion.h"
#include "VantrelIPC/VantrelCodeSigning.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::AppWorld;

// The first field here is the running build's own version, not one read from the folder, and the
// agents are plain programs without the ".app" ending. As the build differs from one compilation
// to the next, it is checked apart from the agents' fields.
TEST(AgentFingerprint, NamesTheBuildAndEachProgramsSizeAndTime)
{
    AppWorld world;
    const AppProgramFolder folder(world.programFolder);
    const std::string fingerprint = agentBundleFingerprint(folder, *world.files);
    const std::string build = vantrel::core::BuildVersion::current().build;
    // Failing here stops the test before substr, which throws when the fingerprint is shorter than
    // the build.
    ASSERT_TRUE(fingerprint.starts_with(build + "|")) << fingerprint;
    // The build is cut off instead of being put into the pattern, where a dot in it would match
    // any character. What remains starts at the "|" before the first agent.
    EXPECT_TRUE(std::regex_match(fingerprint.substr(build.size()),
                                 std::regex(R"(\|TervalinInputAgent:19:\d+\.\d+\|TervalinWindowAgent:20:\d+\.\d+)")))
        << fingerprint;

    fs::remove(world.programFolder / "TervalinWindowAgent");
    EXPECT_TRUE(agentBundleFingerprint(folder, *world.files).ends_with("|TervalinWindowAgent:missing"));
    // A folder object without a path still lists both agents, each as missing, so the fingerprint
    // keeps its shape. ends_with leaves the build field out of the comparison.
    EXPECT_TRUE(agentBundleFingerprint(AppProgramFolder(), *world.files)
                    .ends_with("|TervalinInputAgent:missing|TervalinWindowAgent:missing"));
}

// A helper is ours only when it is in our program folder; a program of that
// name beside the folder could be anybody's.
TEST(AppProgramFolder, FindsHelpersInItsFolderOnly)
{
    AppWorld world;
    const AppProgramFolder folder(world.programFolder);
    EXPECT_EQ(folder.helperAppURL("TervalinInputAgent", *world.files), world.programFolder / "TervalinInputAgent");
    // This lookup is given no file manager, so it can judge only the name it gets; that is why the
    // cases below try names that lead out of the folder.
    EXPECT_EQ(folder.agentExecutableURL("TervalinInputAgent"), world.programFolder / "TervalinInputAgent");

    // With a real program beside the folder, "../TervalinHelper" leads to an existing file. A
    // lookup that merely joined the paths and tested for existence would accept it.
    world.write(world.programFolder.parent_path() / "TervalinHelper", "x");
    EXPECT_FALSE(folder.helperAppURL("TervalinHelper", *world.files).has_value());
    EXPECT_FALSE(folder.helperAppURL("../TervalinHelper", *world.files).has_value());
    EXPECT_FALSE(folder.agentExecutableURL("../TervalinHelper").has_value());
    // ".." holds no slash, so a check for separators alone would let it through, and joined to the
    // folder it would name the parent.
    EXPECT_FALSE(folder.agentExecutableURL("..").has_value());
    EXPECT_FALSE(AppProgramFolder().helperAppURL("TervalinInputAgent", *world.files).has_value());
    EXPECT_EQ(folder.dataFolder(), world.dataFolder());
    EXPECT_FALSE(AppProgramFolder().dataFolder().has_value());
}

// Installed, the application starts as <prefix>/bin/tervalin where that
// command leads to it; anywhere else, as its own program.
TEST(AppProgramFolder, StartsAsTheInstalledCommandWhereThatLeadsToIt)
{
    // The links have to be real ones for the file manager to follow, so this test works on a
    // temporary directory with the Linux file manager instead of AppWorld.
    platform::testing::TemporaryHome home;
    const platform::LinuxFileManager files;
    const fs::path prefix = home.root() / "usr";
    const AppProgramFolder folder(prefix / "libexec/tervalin");
    fs::create_directories(prefix / "libexec/tervalin");
    fs::create_directories(prefix / "bin");
    std::ofstream(prefix / "libexec/tervalin/Tervalin") << "program";
    // Without bin/tervalin the answer falls back to the program itself.
    EXPECT_EQ(folder.launchCommand(files), prefix / "libexec/tervalin/Tervalin") << "no command";

    // A relative target is resolved from the link's own directory: "../share/other" in usr/bin
    // means usr/share/other. The command exists but does not lead to this program, so its name
    // alone must not be enough.
    fs::create_symlink("../share/other", prefix / "bin/tervalin");
    EXPECT_EQ(folder.launchCommand(files), prefix / "libexec/tervalin/Tervalin") << "a command of another program";

    // create_symlink fails when the path is already taken, so the old link goes first.
    fs::remove(prefix / "bin/tervalin");
    fs::create_symlink("../libexec/tervalin/Tervalin", prefix / "bin/tervalin");
    // The link's own path is expected, not the file it resolves to: the link serves to prove the
    // match, and the command is what gets returned.
    EXPECT_EQ(folder.launchCommand(files), prefix / "bin/tervalin");
    EXPECT_FALSE(AppProgramFolder().launchCommand(files).has_value());
}

// The launcher's descriptions are the agent table's, with each agent's
// program in the program folder under the name the peer checks know.
TEST(AgentTable, DescribesEachAgentWithItsLabelProgramAndService)
{
    // Nothing is created at this path; the descriptions are composed from the folder and the table
    // alone, so the test needs no files.
    const fs::path folder = "/usr/libexec/tervalin";
    const auto descriptions = launchAgentDescriptions(folder);
    // The size is asserted before indexing, and the order matters: input agent first, window agent
    // second. The fields of each are name, label, program and service, where the name is the label
    // plus ".service" and the service is the label plus ".xpc".
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(descriptions[0], (platform::LaunchAgentDescription{"com.caldremon.tervalin.input-agent.service",
                                                                 "com.caldremon.tervalin.input-agent",
                                                                 "/usr/libexec/tervalin/TervalinInputAgent",
                                                                 "com.caldremon.tervalin.input-agent.xpc"}));
    EXPECT_EQ(descriptions[1], (platform::LaunchAgentDescription{"com.caldremon.tervalin.window-agent.service",
                                                                 "com.caldremon.tervalin.window-agent",
                                                                 "/usr/libexec/tervalin/TervalinWindowAgent",
                                                                 "com.caldremon.tervalin.window-agent.xpc"}));
    // The peer checks key the programs by identifiers spelled differently from the labels,
    // "InputAgent" against "input-agent", so the two lists are tied together only by the program's
    // file name. Renaming a program means changing both. The application itself is listed as a
    // peer but has no launch description, which is why only two are expected above.
    const auto& peers = vantrel::ipc::VantrelCodeSigning::peerPrograms();
    EXPECT_EQ(peers.at("com.caldremon.tervalin.InputAgent"), fs::path("TervalinInputAgent"));
    EXPECT_EQ(peers.at("com.caldremon.tervalin.WindowAgent"), fs::path("TervalinWindowAgent"));
    EXPECT_EQ(peers.at("com.caldremon.tervalin"), fs::path("Tervalin"));
}

} // namespace
} // namespace tervalin::app
