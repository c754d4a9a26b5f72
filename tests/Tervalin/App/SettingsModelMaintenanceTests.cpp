// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/RecentLogs.h"
#include "Tervalin/App/VantrelDiagnosticsExport.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::AppWorld;
using vantrel::core::VantrelConfig;

// Tests the reset of local data and the export of diagnostics through a settings model placed in a
// simulated world, then the file name and log merging helpers as plain functions. The fixtures
// write files and set up the fake agents before they make the model. Each model test then calls
// one action and advances the scheduler, so that delayed work runs on simulated time. Results are
// read from the model's observable values, from the files on disk and from the fake launch
// control.
class LocalDataResetTest : public ::testing::Test {
protected:
    // Leaves behind a configuration, two state files, a preference key and started agents, so that
    // the reset has something to clear. The stored windowsMode differs from the defaults; without
    // that, the later comparison with defaults() could pass with no reset at all.
    void SetUp() override
    {
        VantrelConfig config;
        config.windowsMode = true;
        world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
        world.write(world.stateFolder() / "runtime-pause.json", "false");
        world.write(world.stateFolder() / "pointer-originals.json", "{}");
        world.defaults->set(std::string(legalAcceptedVersionKey), "3");
        world.agents.startBoth();
        model = world.makeModel(hooks());
        model->start();
        world.scheduler.advance(platform::seconds(1));
    }

    // Counts the calls instead of restoring anything, so that a test can ask for exactly one. The
    // lambda captures the fixture, so the hooks are made for each fixture object.
    FeatureHooks hooks()
    {
        FeatureHooks featureHooks;
        featureHooks.disableDesktopIconHiding = [this] { ++desktopIconsRestored; };
        return featureHooks;
    }

    AppWorld world;
    // Declared after the world so that it is destroyed first, while the services it was made with
    // still exist.
    std::unique_ptr<VantrelSettingsModel> model;
    int desktopIconsRestored = 0;
};

TEST_F(LocalDataResetTest, StopsTheAgentsForgetsTheKeysAndRemovesTheSharedFiles)
{
    // The checks before the scheduler moves cover what must be finished when the call returns: the
    // shown configuration, the agent health, the icon hook and the preference keys.
    model->resetLocalData();
    EXPECT_EQ(model->config.get(), VantrelConfig::defaults()) << "shown at once, without saving";
    EXPECT_TRUE(model->agentHealth.get().empty());
    EXPECT_EQ(desktopIconsRestored, 1);
    EXPECT_FALSE(world.defaults->stringValue(agentFingerprintKey).has_value());
    EXPECT_FALSE(world.defaults->stringValue(legalAcceptedVersionKey).has_value());

    // Removed files and stopped agents are asked for only after a scheduler turn, so the reset may
    // do that part as delayed work.
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_FALSE(fs::exists(world.configURL));
    EXPECT_FALSE(fs::exists(world.lastGoodURL()));
    EXPECT_FALSE(fs::exists(world.stateFolder() / "runtime-pause.json"));
    EXPECT_FALSE(fs::exists(world.stateFolder() / "pointer-originals.json"));
    EXPECT_TRUE(fs::exists(world.defaults->filePath())) << "the preferences lose their keys, not their file";
    EXPECT_FALSE(world.agents.launch.isRunning(std::string(inputAgentEntry.label)));
    EXPECT_FALSE(world.agents.launch.isRunning(std::string(windowAgentEntry.label)));
    EXPECT_EQ(model->lastError.get(), "Local Tervalin data was reset. To finish uninstalling, remove the tervalin "
                                      "package with your package manager.");

    // Nothing brings the data back: the watch no longer revives the agents.
    world.agents.launch.clearCalls();
    // The call log was emptied after the reset had stopped the agents, so a call found now can
    // only come from timed work that outlived the reset. The two minutes are simulated and cost no
    // waiting.
    world.scheduler.advance(platform::seconds(120));
    EXPECT_TRUE(world.agents.launch.calls().empty());
    EXPECT_FALSE(fs::exists(world.configURL));
}

// A change armed just before the reset would write config.json back into
// the folder the reset removes.
TEST_F(LocalDataResetTest, APendingSaveIsDroppedNotWrittenBack)
{
    VantrelConfig changed = model->config.get();
    changed.snapping.gap = 24;
    model->updateConfig(changed);
    model->resetLocalData();
    // No time passes between the change and the reset, so the save is still waiting when the reset
    // runs. Two seconds catch a timer left armed, and the terminate notification catches a last
    // save on quitting.
    world.scheduler.advance(platform::seconds(2));
    world.center.post(applicationWillTerminateNotification);
    EXPECT_FALSE(fs::exists(world.configURL));
}

TEST_F(LocalDataResetTest, WhatCouldNotBeRemovedIsNamed)
{
    // Only this one file refuses removal; the others must still go, and the message must not list
    // them.
    world.files->unremovable.insert(world.stateFolder() / "pointer-originals.json");
    model->resetLocalData();
    world.scheduler.advance(platform::seconds(0.1));
    ASSERT_TRUE(model->lastError.get().has_value());
    const std::string& text = *model->lastError.get();
    EXPECT_TRUE(text.starts_with("Local data reset was incomplete: ")) << text;
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    // Matching the whole tail proves that the list holds this single name, given without its
    // folder.
    EXPECT_TRUE(text.ends_with(" Not removed: pointer-originals.json.")) << text;
}

TEST_F(LocalDataResetTest, FilesAlreadyGoneAreAResetAllTheSame)
{
    // With both folders gone, the reset finds nothing to remove; a missing file counts as removed,
    // not as a failure.
    fs::remove_all(world.folder());
    fs::remove_all(world.stateFolder());
    model->resetLocalData();
    world.scheduler.advance(platform::seconds(0.1));
    ASSERT_TRUE(model->lastError.get().has_value());
    EXPECT_TRUE(model->lastError.get()->starts_with("Local Tervalin data was reset."));
}

// Gives one agent a readable log and the other a failing one, so that a single export shows both
// outcomes. The model is made but not started, so the export must work without a running engine.
class DiagnosticsExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VantrelConfig config;
        // Given as b before a, so that the sorted order expected in the file is not simply the
        // order written here.
        config.unknownFields.emplace("fromTheFuture", platform::json::Object{{"b", 2}, {"a", 1}});
        world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
        // The second argument pairs log text with an error. This agent has text and no error, the
        // window agent below an error and no text.
        world.agents.launch.setRecentOutput(
            std::string(inputAgentEntry.label),
            {"2099-01-01T00:00:00.000Z notice [com.caldremon.tervalin.input-agent:agent] the agent's line\n",
             {}});
        world.agents.launch.setRecentOutput(std::string(windowAgentEntry.label), {{}, "journalctl exited with status 1"});
        model = world.makeModel();
    }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
};

TEST_F(DiagnosticsExportTest, WritesTheRecordWithSortedKeysAndThePublishedURL)
{
    const fs::path destination = world.home.root() / "TervalinDiagnostics.json";
    model->exportDiagnostics(destination);
    world.scheduler.advance(platform::seconds(0.1));

    EXPECT_EQ(model->diagnosticsExportURL.get(), destination);
    const std::string text = world.read(destination);
    const VantrelDiagnosticsExport record = decodeDiagnosticsFile(text);
    // The record holds whole seconds, so the fraction of now() is floored away before the
    // comparison.
    EXPECT_EQ(record.generatedAt, std::chrono::floor<std::chrono::seconds>(world.scheduler.now()));
    EXPECT_EQ(record.appVersion, TERVALIN_VERSION);
    EXPECT_EQ(record.appBuild, TERVALIN_VERSION);
    EXPECT_EQ(record.osVersion, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0");
    EXPECT_EQ(record.processArchitecture, "x86_64");
    EXPECT_EQ(record.config, model->config.get());
    // The field sits inside config, two levels deep at two spaces each, so its own keys are
    // indented by six spaces.
    EXPECT_NE(text.find("\"fromTheFuture\" : {\n      \"a\" : 1,\n      \"b\" : 2\n    }"), std::string::npos) << text;
    EXPECT_NE(record.recentLogs.find("the agent's line"), std::string::npos) << record.recentLogs;
    // A log that cannot be collected does not stop the export; the reason is written as the last
    // line of the logs instead.
    EXPECT_TRUE(record.recentLogs.ends_with("\nUnable to collect recent Tervalin logs: journalctl exited with status 1"));

    // The line break and exactly two spaces tie each search to the top level. A key of the same
    // name inside config is indented further and does not match.
    std::vector<std::string> keysInFileOrder;
    for (const char* key : {"appBuild", "appVersion", "config", "generatedAt", "osVersion", "permissions",
                            "processArchitecture", "recentLogs"})
        keysInFileOrder.push_back("\n  \"" + std::string(key) + "\" : ");
    // Each search begins where the previous key was found, so a key that is present but out of
    // order fails as well.
    std::size_t at = 0;
    for (const std::string& key : keysInFileOrder) {
        const auto found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
}

TEST_F(DiagnosticsExportTest, AFailedWriteIsToldAndKeepsTheEarlierExport)
{
    world.files->failWrites = true;
    model->exportDiagnostics(world.home.root() / "x.json");
    world.scheduler.advance(platform::seconds(0.1));
    ASSERT_TRUE(model->lastError.get().has_value());
    EXPECT_NE(model->lastError.get()->find("No space left on device"), std::string::npos);
    // The URL is published only for a successful write, and none came before this one, so it stays
    // empty.
    EXPECT_FALSE(model->diagnosticsExportURL.get().has_value());
}

// The parameter is the top-level key to leave out, so each required key is a test of its own.
class DiagnosticsKeyRequired : public ::testing::TestWithParam<const char*> {};

TEST_P(DiagnosticsKeyRequired, DecodingFailsWithoutIt)
{
    VantrelDiagnosticsExport record{platform::WallTime{}, "1", "1", "os", "x86_64", VantrelConfig::defaults(),
                                    {vantrel::permissions::PermissionGrantStatus::missing,
                                     vantrel::permissions::PermissionGrantStatus::missing,
                                     vantrel::permissions::PermissionGrantStatus::granted},
                                    "logs"};
    platform::json::Value value = encode(record);
    // The complete record must survive the round trip first. Otherwise the throw below could come
    // from a badly built record and not from the missing key.
    EXPECT_EQ(decodeDiagnosticsFile(platform::json::write(value, platform::json::WriteStyle::pretty)), record);
    value.asObject().erase(GetParam());
    EXPECT_ANY_THROW(decodeDiagnosticsFile(platform::json::write(value, platform::json::WriteStyle::pretty)));
}

INSTANTIATE_TEST_SUITE_P(App, DiagnosticsKeyRequired,
                         ::testing::Values("generatedAt", "appVersion", "appBuild", "osVersion", "processArchitecture",
                                           "config", "permissions", "recentLogs"));

TEST(DiagnosticsFileName, IsTheLocalTimeInWesternDigitsAndChangesEverySecond)
{
    const char* previous = std::getenv("TZ");
    // Copied into a string, because setenv may invalidate the pointer that getenv returned. The
    // zone is put back at the end for later tests in the same process, which is why the checks
    // between use EXPECT and not ASSERT.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // Berlin is one hour ahead of UTC in early March, so 13:05:09Z becomes 140509 in the name.
    const platform::WallTime moment = *platform::parseISO8601UTC("2025-03-03T13:05:09Z");
    EXPECT_EQ(diagnosticsFileName(moment), "TervalinDiagnostics-20250303-140509.json");
    EXPECT_NE(diagnosticsFileName(moment), diagnosticsFileName(moment + std::chrono::seconds(1)));
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(RecentLogs, MergesTheSourcesInTimeOrderKeepingOnlyTheSystemsOwnLines)
{
    // The sources interleave: the application has seconds 2 and 4, the agent 1 and 3. The merge
    // gives 1, 2, 3 and drops 4, whose subsystem is foreign. The indented line has no time of its
    // own and must stay below the line it continues.
    const std::string app = "2026-01-01T10:00:02.000Z notice [com.caldremon.tervalin.app:app] second\n"
                            "2026-01-01T10:00:04.000Z notice [org.other:x] not ours\n";
    const std::string agent = "2026-01-01T10:00:01.000Z error [com.caldremon.tervalin.input-agent:agent] first\n"
                              "  continued\n"
                              "2026-01-01T10:00:03.000Z notice [com.caldremon.tervalin.input-agent:agent] third\n";
    EXPECT_EQ(mergeLogLines({app, agent}),
              "2026-01-01T10:00:01.000Z error [com.caldremon.tervalin.input-agent:agent] first\n"
              "  continued\n"
              "2026-01-01T10:00:02.000Z notice [com.caldremon.tervalin.app:app] second\n"
              "2026-01-01T10:00:03.000Z notice [com.caldremon.tervalin.input-agent:agent] third\n");
}

} // namespace
} // namespace tervalin::app
