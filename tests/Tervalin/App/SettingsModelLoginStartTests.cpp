// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using platform::LaunchServiceStatus;
using testing::AppWorld;

constexpr std::string_view item = "com.caldremon.tervalin";

class LoginStartTest : public ::testing::Test {
protected:
    void SetUp() override { world.agents.startBoth(); }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
};

// Finishing the first-run wizard sets Tervalin to start at login; the
// switch takes it back and puts it on again.
TEST_F(LoginStartTest, CompletingOnboardingStartsTheApplicationAtLoginUntilTheSwitchSaysOtherwise)
{
    model = world.makeModel();
    model->start();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->startsAtLogin.get());

    model->setOnboardingCompleted(true);
    EXPECT_TRUE(model->startsAtLogin.get());
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.agents.launch.loginItemProgram(item), world.programFolder / "Tervalin");
    EXPECT_EQ(world.agents.launch.loginItemArguments(item), std::vector<std::string>{"--background"})
        << "quiet at login";

    model->setStartsAtLogin(false);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->startsAtLogin.get());
    EXPECT_EQ(world.agents.launch.loginItemStatus(item), LaunchServiceStatus::notRegistered);

    model->setStartsAtLogin(true);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.agents.launch.loginItemStatus(item), LaunchServiceStatus::enabled);
}

// Installed, the item starts the command on the user's path, which leads to
// the program in the program folder; an item an earlier run left for a
// build tree is
// pointed at it when the engine starts, and an item the user removed stays
// removed.
TEST_F(LoginStartTest, TheItemStartsTheInstalledCommandOnceTheInstalledProgramRuns)
{
    const fs::path prefix = world.home.root() / "usr";
    world.programFolder = prefix / "libexec/tervalin";
    world.write(world.programFolder / "Tervalin", "the application");
    fs::create_directories(prefix / "bin");
    fs::create_symlink("../libexec/tervalin/Tervalin", prefix / "bin/tervalin");
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));

    model = world.makeModel();
    model->start();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.agents.launch.loginItemStatus(item), LaunchServiceStatus::notRegistered);
    EXPECT_FALSE(model->startsAtLogin.get());

    world.agents.launch.registerLoginItem(item, "Tervalin", "/home/me/tervalin/build/run/libexec/tervalin/Tervalin",
                                          {});
    model = world.makeModel();
    model->start();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_TRUE(model->startsAtLogin.get());
    EXPECT_EQ(world.agents.launch.loginItemProgram(item), prefix / "bin/tervalin");
    EXPECT_EQ(world.agents.launch.loginItemArguments(item), std::vector<std::string>{"--background"});
}

} // namespace
} // namespace tervalin::app
