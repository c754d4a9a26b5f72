// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/EarlierVersionFiles.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace tervalin::onboarding {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::leftUntil;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

constexpr const char* legalText = "I have seen the licence and the privacy policy.";
constexpr unsigned checkedState = 4;
constexpr unsigned enabledState = 8;
constexpr unsigned showingState = 25;

// A part of the wizard's window, which is on the bus by now: a busy machine
// shows it within seconds of the step that brings it.
constexpr auto partLimit = 20s;

// The real application on Xvfb, found and clicked through the
// accessibility bus as a user finds it on screen.
class OnboardingEndToEndTest : public ::testing::Test {
protected:
    void start(bool windowManager, bool freshHome)
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options;
        options.accessibilityBus = true;
        options.windowManager = windowManager;
        session = std::make_unique<X11Session>(options);
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        if (windowManager) {
            app::testing::startTray(*session);
            ASSERT_TRUE(session->waitForClient("trayer").has_value()) << session->logs();
        }
        installation = std::make_unique<app::testing::AppInstallation>(app::testing::builtPrograms());
        if (freshHome)
            fs::remove(installation->configFolder() / "config.json");
        application = &app::testing::startOnAccessibilityBus(*installation, *session,
                                                              {{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", ""}});
        ASSERT_TRUE(eventually([&] { return settingsWindow().has_value(); }, 60s)) << applicationLog();
        ASSERT_TRUE(tree->waitForWindow(application->pid(), "Tervalin")) << applicationLog();
    }

    std::string applicationLog() const
    {
        return session->logs() + app::testing::applicationErrors(application);
    }

    std::optional<xcb_window_t> settingsWindow() const
    {
        return app::testing::viewableWindowTitled(*session, "Tervalin");
    }

    // The object's middle on the screen once it has stopped moving.
    std::optional<std::pair<int, int>> placeOf(const platform::AtspiObject& object)
    {
        const auto settled = tree->settledScreenExtents(object, 15s);
        if (!settled)
            return std::nullopt;
        return std::pair<int, int>{settled->x + settled->width / 2, settled->y + settled->height / 2};
    }

    platform::AtspiObject waitFor(const std::string& role, const std::string& name)
    {
        const auto found = tree->waitFor(application->pid(), role, name, partLimit);
        EXPECT_TRUE(found) << role << " " << name << "\n" << tree->describe(application->pid()) << applicationLog();
        if (!found)
            throw std::runtime_error("not found: " + name);
        return *found;
    }

    void click(const platform::AtspiObject& object)
    {
        const auto place = placeOf(object);
        ASSERT_TRUE(place) << "not on screen\n" << tree->describe(application->pid());
        session->input().movePointer(place->first, place->second);
        session->input().click(1);
        session->input().sync();
    }

    bool stateIs(const platform::AtspiObject& object, unsigned state, bool expected)
    {
        return eventually([&] { return tree->hasState(object, state) == expected; }, 10s);
    }

    // The first name of the role that starts with `prefix`, and not with
    // `passing` (a state the part shows for a while first), once there is
    // one.
    std::optional<std::string> waitForNameStarting(const std::string& role, const std::string& prefix,
                                                   std::chrono::milliseconds limit = 30s,
                                                   const std::string& passing = {})
    {
        std::optional<std::string> found;
        eventually([&] {
            for (const std::string& name : tree->names(application->pid(), role)) {
                if (name.rfind(prefix, 0) == 0 && (passing.empty() || name.rfind(passing, 0) != 0)) {
                    found = name;
                    return true;
                }
            }
            return false;
        }, limit);
        return found;
    }

    std::string defaultsText() const
    {
        std::ifstream in(installation->configFolder() / "preferences.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool agentsRegistered() const
    {
        const fs::path autostart = installation->installation().root() / "config" / "autostart";
        return fs::exists(autostart / "com.caldremon.tervalin.input-agent.desktop")
            && fs::exists(autostart / "com.caldremon.tervalin.window-agent.desktop");
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(OnboardingEndToEndTest, AFreshHomeWalksThroughTheWizardToTheDashboard)
{
    start(true, true);
    const auto checkbox = waitFor("check box", legalText);
    // The runtime starts a moment after the window shows, and with it the
    // agents of a home that is set up.
    ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting")) << applicationLog();
    const auto getStarted = waitFor("push button", "Get started");
    ASSERT_TRUE(stateIs(getStarted, enabledState, false)) << "Get started is disabled until the box is ticked";
    click(getStarted);
    click(checkbox);
    ASSERT_TRUE(stateIs(checkbox, checkedState, true)) << applicationLog();
    ASSERT_TRUE(stateIs(getStarted, enabledState, true));
    EXPECT_EQ(defaultsText().find("acceptedAgreementVersion"), std::string::npos)
        << "the disabled click recorded the acceptance";
    // A record the disabled click made on its way to the file lands before
    // this click's, which is waited for below; the time of the first
    // acceptance is never written again, so it tells which click made it.
    const auto enabledClick = std::chrono::system_clock::now();
    click(getStarted);
    ASSERT_TRUE(eventually([&] {
        const std::string text = defaultsText();
        return text.find("\"com.caldremon.tervalin.legal.acceptedAgreementVersion\"") != std::string::npos
            && text.find("\"com.caldremon.tervalin.legal.acceptedAt\"") != std::string::npos;
    }, 10s)) << defaultsText();
    const platform::Defaults stored(installation->configFolder(), std::string(app::preferencesDomain),
                                    std::make_shared<platform::LinuxFileManager>());
    const auto acceptedAt = stored.dateValue(app::legalAcceptedAtKey);
    ASSERT_TRUE(acceptedAt.has_value()) << defaultsText();
    EXPECT_TRUE(*acceptedAt >= enabledClick)
        << "the disabled click recorded the acceptance, dated "
        << std::chrono::duration<double>(enabledClick - *acceptedAt).count() << " s before the enabled click";

    click(waitFor("push button", "Continue"));
    // The sidebar behind the wizard has a switch of the same name.
    const auto card = waitFor("filler", "Welcome to Tervalin");
    const auto windowsMode = tree->findUnder(card, "push button", "Windows Mode");
    ASSERT_TRUE(windowsMode) << tree->describe(application->pid());
    waitFor("push button", "Start using Tervalin");

    // A start that set the agents up would have written their entries
    // by now, on its way through the wizard's steps.
    EXPECT_FALSE(agentsRegistered()) << "the agents wait for the wizard";
    const auto said = application->errorLines();
    EXPECT_TRUE(std::none_of(said.begin(), said.end(), [](const std::string& line) {
        return line.find("Agent health record") != std::string::npos;
    })) << "the agents wait for the wizard\n" << applicationLog();

    // On: the preset, both agents registered and started, the taskbar strip.
    click(*windowsMode);
    ASSERT_TRUE(eventually([&] {
        const auto config = installation->readConfig();
        return config && config->windowsMode && config->recommendedProfileApplied && !config->onboarding.completed;
    }, 30s)) << applicationLog() << [&] {
        const auto config = installation->readConfig();
        return config ? "config.json: windowsMode " + std::to_string(config->windowsMode) + ", recommendedProfileApplied "
                            + std::to_string(config->recommendedProfileApplied) + ", onboarding completed "
                            + std::to_string(config->onboarding.completed)
                      : std::string("config.json unreadable");
    }();
    // The agents' start and the strip count from the switch alike.
    const auto agentsUp = std::chrono::steady_clock::now() + app::testing::agentsAnswerLimit;
    EXPECT_TRUE(eventually([&] { return agentsRegistered(); }, leftUntil(agentsUp))) << applicationLog();
    // Their health records arrive (the dashboard behind the wizard logs them).
    EXPECT_TRUE(app::testing::waitForAgentHealth(*application, "input-agent", leftUntil(agentsUp))) << applicationLog();
    EXPECT_TRUE(app::testing::waitForAgentHealth(*application, "window-agent", leftUntil(agentsUp)))
        << applicationLog();
    EXPECT_TRUE(eventually([&] { return app::testing::viewableWindowTitled(*session, "Tervalin Taskbar").has_value(); },
                           leftUntil(agentsUp)))
        << applicationLog();

    // Off keeps the preset applied; on again only sets the flag.
    click(*windowsMode);
    ASSERT_TRUE(eventually([&] {
        const auto config = installation->readConfig();
        return config && !config->windowsMode && config->recommendedProfileApplied;
    }, 10s)) << applicationLog();
    click(*windowsMode);
    ASSERT_TRUE(eventually([&] {
        const auto config = installation->readConfig();
        return config && config->windowsMode && config->recommendedProfileApplied;
    }, 10s)) << applicationLog();

    const fs::path loginItem =
        installation->installation().root() / "config" / "autostart" / "com.caldremon.tervalin.desktop";
    EXPECT_FALSE(fs::exists(loginItem)) << "Tervalin starts at login only once it is set up";
    click(waitFor("push button", "Start using Tervalin"));
    ASSERT_TRUE(eventually([&] {
        const auto config = installation->readConfig();
        return config && config->onboarding.completed && config->windowsMode;
    }, 10s)) << applicationLog();
    // From now on the session starts it at login.
    EXPECT_TRUE(eventually([&] { return fs::exists(loginItem); }, 10s)) << applicationLog();
    // The wizard went and the dashboard is on screen.
    EXPECT_TRUE(eventually([&] { return !tree->find(application->pid(), "filler", "Welcome to Tervalin"); }, 10s))
        << tree->describe(application->pid());
    EXPECT_TRUE(stateIs(waitFor("label", "Dashboard"), showingState, true)) << tree->describe(application->pid());
    // The dashboard's tiles come with it.
    const auto tiles = std::chrono::steady_clock::now() + 30s;
    EXPECT_TRUE(waitForNameStarting("push button", "Input Agent, Connected. ", leftUntil(tiles)))
        << tree->describe(application->pid());
    EXPECT_TRUE(waitForNameStarting("push button", "Window Agent, Connected. ", leftUntil(tiles)))
        << tree->describe(application->pid());
    EXPECT_TRUE(waitForNameStarting("push button", "Desktop Compatibility, Supported. ", leftUntil(tiles)))
        << tree->describe(application->pid());
}

TEST_F(OnboardingEndToEndTest, WithoutAnEwmhWindowManagerTheCompatibilityTileSaysWhatIsMissing)
{
    start(false, false);
    // The tile says it checks until the session has answered.
    const auto name = waitForNameStarting("push button", "Desktop Compatibility, ", 30s, "Desktop Compatibility, Checking.");
    ASSERT_TRUE(name) << tree->describe(application->pid()) << applicationLog();
    EXPECT_EQ(*name, "Desktop Compatibility, Unsupported. Missing: an EWMH window manager.");
}

} // namespace
} // namespace tervalin::onboarding
