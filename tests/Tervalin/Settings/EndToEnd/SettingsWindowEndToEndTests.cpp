// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsWindowDriver.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "SettingsInstallation.h"
#include "ClientTurn.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tervalin::settings {
namespace {

using namespace std::chrono_literals;
using app::testing::clickInWindow;
using app::testing::viewableWindowTitled;
using tervalin::testing::eventually;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::X11Session;

// Where the sidebar's parts are in the settings window's content, as its
// fixed layout puts them (the view tests hold the layout to these).
constexpr std::pair<int, int> windowsModeSwitch{189, 103};
constexpr std::pair<int, int> searchField{110, 155};

// The real application on Xvfb with openbox and a tray, both agents running,
// onboarding completed and Windows Mode on.
class SettingsWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
        app::testing::startTray(*session);
        tray = session->waitForClient("trayer");
        ASSERT_TRUE(tray.has_value()) << session->logs();
        installation = tervalin::testing::installWithSettingsShown(app::testing::builtPrograms());
    }

    std::optional<bool> savedWindowsMode() const
    {
        const auto config = installation->readConfig();
        return config ? std::optional<bool>(config->windowsMode) : std::nullopt;
    }

    // The top-level windows of the application that are shown now.
    std::set<xcb_window_t> shownApplicationWindows() const
    {
        std::set<xcb_window_t> shown;
        xcb_connection_t* connection = session->connection()->get();
        for (const xcb_window_t window : app::testing::descendants(connection, session->connection()->root())) {
            const auto windowClass = session->state().windowClass(window);
            if (windowClass && windowClass->className == "Tervalin" && app::testing::isViewable(connection, window))
                shown.insert(window);
        }
        return shown;
    }

    std::unique_ptr<X11Session> session;
    std::optional<xcb_window_t> tray;
    std::unique_ptr<app::testing::AppInstallation> installation;
};

TEST_F(SettingsWindowEndToEndTest, TheTrayMenuOpensTheSettingsWhoseSidebarSwitchesWindowsModeAndSearches)
{
    auto& application = installation->startApplication(session->environment());
    SettingsWindowDriver driver(*session, application, nullptr);
    ASSERT_TRUE(app::testing::waitForAgentHealth(application, "input-agent", app::testing::agentsAnswerLimit))
        << driver.log();
    ASSERT_TRUE(app::testing::waitForAgentHealth(application, "window-agent", app::testing::agentsAnswerLimit))
        << driver.log();
    ASSERT_TRUE(eventually([&] { return viewableWindowTitled(*session, "Tervalin Taskbar").has_value(); }))
        << "the strip shows while Windows Mode is on\n" << driver.log();

    // The window shows at launch; closed, it comes back from the tray item's
    // menu.
    ASSERT_TRUE(eventually([&] { return driver.window().has_value(); }))
        << driver.log();
    ASSERT_TRUE(application.waitForErrorLine("Settings window ordered front"));
    const xcb_window_t launched = *driver.window();
    app::testing::closeWindow(*session, launched);
    ASSERT_TRUE(eventually([&] { return !driver.window().has_value(); }))
        << "the settings window did not close";

    ASSERT_TRUE(eventually([&] { return app::testing::trayIcons(*session, *tray).size() == 3; }))
        << driver.log();
    const auto icons = app::testing::trayIcons(*session, *tray);
    const std::set<xcb_window_t> before = shownApplicationWindows();
    std::optional<xcb_window_t> menu;
    const auto menuShown = [&] {
        for (const xcb_window_t window : shownApplicationWindows()) {
            if (!before.contains(window) && !session->state().title(window).value_or("").starts_with("Tervalin "))
                menu = window;
        }
        return menu.has_value();
    };
    ASSERT_TRUE(app::testing::clickTrayIcon(*session, *tray, *std::min_element(icons.begin(), icons.end()), menuShown,
                                            20s, 3))
        << "the tray item's menu did not open\n" << driver.log();
    // "Settings" is the menu's first item.
    clickInWindow(*session, *menu, std::pair<int, int>{40, 14});
    ASSERT_TRUE(eventually([&] { return driver.window().has_value(); }))
        << "Settings did not open from the tray menu\n" << driver.log();
    const xcb_window_t settings = *driver.window();
    EXPECT_EQ(settings, launched) << "the same window, shown again";

    // Typing into the search field leaves the sections that match. openbox
    // holds a click on a window (the pointer frozen) until it has taken it
    // for the focus, and passes it on then; keys typed before that reach the
    // window ahead of the click that puts the field in focus. They are typed
    // once the window is active and the click has been passed on.
    clickInWindow(*session, settings, searchField);
    ASSERT_TRUE(eventually(
        [&] { return session->state().activeWindow() == settings && !session->state().pointerIsGrabbed(); }))
        << "the settings window did not become active";
    session->input().type("clipboard");
    session->input().sync();
    // Each letter lists anew. Once the window has taken every key typed,
    // the last listing is that of the whole word, and it is compared whole.
    ASSERT_TRUE(tervalin::testing::clientCaughtUp(*session, settings)) << driver.log();
    const std::string listing = "] Settings search lists: ";
    const auto lastListing = [&]() -> std::optional<std::string> {
        const auto lines = application.errorLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (const auto at = line->find(listing); at != std::string::npos)
                return line->substr(at + listing.size());
        return std::nullopt;
    };
    EXPECT_TRUE(eventually([&] { return lastListing() == "Screenshots, File Manager"; }))
        << "listed: " << lastListing().value_or("nothing") << "\n" << driver.log();

    // The sidebar's switch turns Windows Mode off: saved, and the strip goes.
    clickInWindow(*session, settings, windowsModeSwitch);
    EXPECT_TRUE(eventually([&] { return savedWindowsMode() == false; }))
        << "config.json did not say windowsMode false\n" << driver.log();
    EXPECT_TRUE(eventually([&] { return !viewableWindowTitled(*session, "Tervalin Taskbar").has_value(); }))
        << "the taskbar strip is still mapped\n" << driver.log();
    // A second click brings it back.
    clickInWindow(*session, settings, windowsModeSwitch);
    EXPECT_TRUE(eventually([&] { return savedWindowsMode() == true; })) << driver.log();
    EXPECT_TRUE(eventually([&] { return viewableWindowTitled(*session, "Tervalin Taskbar").has_value(); }))
        << "the taskbar strip did not come back\n" << driver.log();
}

} // namespace
} // namespace tervalin::settings
