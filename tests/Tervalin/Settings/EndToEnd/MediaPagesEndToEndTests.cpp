// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "SettingsInstallation.h"
#include "X11Session.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace tervalin::settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;
using vantrel::core::KeyboardHotKey;
using vantrel::core::LauncherTriggerMode;

const fs::path testSchemas = TERVALIN_TEST_SCHEMAS;

// The real application with both agents on Xvfb and openbox, its settings
// window found and clicked through the accessibility bus and keys typed
// through XTest, as a user would.
class MediaPagesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(X11SessionOptions{.accessibilityBus = true});
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        installation = tervalin::testing::installWithSettingsShown(app::testing::builtPrograms());
    }

    // `schemaSet`: the desktop's settings are the test schemas of that name,
    // their values in a key file of the temporary home.
    void start(const std::string& schemaSet)
    {
        X11Session::Environment environment;
        environment["GSETTINGS_SCHEMA_DIR"] = (testSchemas / schemaSet).string();
        environment["GSETTINGS_BACKEND"] = "keyfile";
        // No schema of the machine's own joins the test ones.
        const fs::path noData = fs::path(installation->environment({}).at("XDG_CONFIG_HOME")).parent_path() / "no-data";
        fs::create_directories(noData);
        environment["XDG_DATA_DIRS"] = noData.string();
        application = &app::testing::startOnAccessibilityBus(*installation, *session, environment);
        // Both count from the start, so they share the limit.
        const auto answered = std::chrono::steady_clock::now() + app::testing::agentsAnswerLimit;
        const auto left = [&] {
            return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              answered - std::chrono::steady_clock::now()));
        };
        ASSERT_TRUE(app::testing::waitForAgentHealth(*application, "input-agent", left())) << applicationLog();
        // Once the input agent holds its chords for good, told that the
        // window agent answers: what it says of its chords after this is
        // what a saved shortcut changed, not that word.
        ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, left()))
            << applicationLog() << installation->agentLogs();
        ASSERT_TRUE(eventually([&] { return settingsWindow().has_value(); })) << applicationLog();
        ASSERT_TRUE(tree->waitForWindow(application->pid(), "Tervalin")) << applicationLog();
    }

    std::string applicationLog() const
    {
        return session->logs() + app::testing::applicationErrors(application);
    }

    std::optional<xcb_window_t> windowTitled(const std::string& title) const
    {
        for (const xcb_window_t window : session->state().clientList()) {
            if (session->state().title(window) == title
                && app::testing::isViewable(session->connection()->get(), window))
                return window;
        }
        return std::nullopt;
    }
    std::optional<xcb_window_t> settingsWindow() const { return windowTitled("Tervalin"); }

    // The object's middle on the screen, once it lies inside `window` and
    // has stopped moving.
    std::optional<std::pair<int, int>> placeOf(const platform::AtspiObject& object, xcb_window_t window)
    {
        std::optional<X11Rect> last;
        int still = 0;
        eventually([&] {
            const auto extents = tree->screenExtents(object);
            const auto frame = session->state().geometry(window);
            const auto origin = app::testing::screenOrigin(*session, window);
            const bool inside = extents && frame && origin && extents->width > 0 && extents->y >= origin->second
                                && extents->y + extents->height <= origin->second + frame->height;
            still = inside && extents == last ? still + 1 : 0;
            last = extents;
            return still >= 3;
        });
        if (still < 3)
            return std::nullopt;
        return std::pair<int, int>{last->x + last->width / 2, last->y + last->height / 2};
    }

    // A part of the settings window, which is on the bus by now: a busy
    // machine shows it within seconds of the step that brings it.
    static constexpr std::chrono::seconds partLimit{20};

    void click(const std::string& role, const std::string& name, xcb_window_t window)
    {
        const auto found = tree->waitFor(application->pid(), role, name, partLimit);
        ASSERT_TRUE(found) << name << "\n" << tree->describe(application->pid());
        const auto place = placeOf(*found, window);
        ASSERT_TRUE(place) << name << " is not on screen";
        session->input().movePointer(place->first, place->second);
        session->input().click(1);
        session->input().sync();
    }

    // Scrolls the settings panel until the object shows whole.
    void scrollTo(const std::string& role, const std::string& name)
    {
        const auto found = tree->waitFor(application->pid(), role, name, partLimit);
        ASSERT_TRUE(found) << name << "\n" << tree->describe(application->pid());
        scrollTo(*found);
    }

    void scrollTo(const platform::AtspiObject& found)
    {
        const auto origin = app::testing::screenOrigin(*session, *settingsWindow());
        const auto frame = session->state().geometry(*settingsWindow());
        ASSERT_TRUE(origin && frame);
        session->input().movePointer(origin->first + 700, origin->second + 400);
        for (int step = 0; step < 80; ++step) {
            const auto extents = tree->screenExtents(found);
            if (extents && extents->y >= origin->second
                && extents->y + extents->height <= origin->second + frame->height - 10)
                return;
            session->input().click(5);
            session->input().sync();
        }
    }

    // A row's switch sits at the row's far end; the switch itself is
    // announced by its state.
    void clickRowSwitch(const std::string& title)
    {
        const auto row = tree->waitFor(application->pid(), "filler", title, partLimit);
        ASSERT_TRUE(row) << title << "\n" << tree->describe(application->pid());
        // The page may still grow (the desktop's answers come late): scroll
        // again until the row stands still on screen.
        bool placed = false;
        for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
            scrollTo(*row);
            placed = placeOf(*row, *settingsWindow()).has_value();
        }
        ASSERT_TRUE(placed) << title << " is not on screen";
        const auto extents = tree->screenExtents(*row);
        ASSERT_TRUE(extents);
        session->input().movePointer(extents->x + extents->width - 25, extents->y + extents->height / 2);
        session->input().click(1);
        session->input().sync();
    }

    bool showsLabelContaining(const std::string& text)
    {
        return eventually(
            [&] {
                for (const std::string& name : tree->names(application->pid(), "label"))
                    if (name.find(text) != std::string::npos)
                        return true;
                return false;
            });
    }

    // The sheet titled `title`, up and holding the focus.
    std::optional<xcb_window_t> activeSheet(const std::string& title)
    {
        std::optional<xcb_window_t> sheet;
        eventually([&] {
            sheet = windowTitled(title);
            return sheet && session->state().activeWindow() == sheet;
        });
        return sheet && session->state().activeWindow() == sheet ? sheet : std::nullopt;
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(MediaPagesEndToEndTest, TheShortcutSheetNamesKeysAsPrintedAndPrintIsStoredAndHeldByTheInputAgent)
{
    start("full");
    click("push button", "Screenshots", *settingsWindow());
    click("push button", "Change Region shortcut", *settingsWindow());
    const auto sheet = activeSheet("Change region shortcut");
    ASSERT_TRUE(sheet) << applicationLog();

    // Each key shows by the name printed on it, not by a number or a sign.
    const std::pair<std::uint32_t, const char*> keys[] = {
        {XKB_KEY_F5, "F5"},         {XKB_KEY_BackSpace, "Backspace"},     {XKB_KEY_Insert, "Insert"},
        {XKB_KEY_Next, "Page Down"}, {XKB_KEY_Scroll_Lock, "Scroll Lock"}, {XKB_KEY_KP_Add, "Num +"},
    };
    for (const auto& [keysym, name] : keys) {
        session->input().tap(keysym);
        session->input().sync();
        // The sheet is up and active: each key's name follows its tap at once.
        ASSERT_TRUE(application->waitForErrorLine(std::string("Screenshot shortcut sheet shows: ") + name, 15s))
            << name << "\n" << applicationLog();
    }
    session->input().chord({XKB_KEY_Control_L}, XKB_KEY_Next);
    session->input().sync();
    ASSERT_TRUE(application->waitForErrorLine("Screenshot shortcut sheet shows: Ctrl Page Down"))
        << applicationLog();

    session->input().tap(XKB_KEY_Print);
    session->input().sync();
    ASSERT_TRUE(application->waitForErrorLine("Screenshot shortcut sheet shows: PrtSc")) << applicationLog();
    const std::size_t beforeSave = installation->inputAgentLogMark();
    click("push button", "Save", *sheet);
    ASSERT_TRUE(eventually(
        [&] {
            const auto config = installation->readConfig();
            return config && config->screenshot.hotKey == KeyboardHotKey{105, {}};
        }))
        << applicationLog();
    EXPECT_TRUE(eventually([&] { return !windowTitled("Change region shortcut").has_value(); }));

    // The input agent takes the saved key up: once it holds it, one press
    // starts a region capture, whose overlay Escape ends once it holds the
    // keyboard.
    ASSERT_TRUE(eventually([&] { return installation->heldBackSince(beforeSave); }))
        << installation->agentLogs();
    const auto overlayShown = [&] {
        for (const xcb_window_t window : session->state().shownPopups()) {
            if (session->state().title(window) == "Tervalin Capture")
                return true;
        }
        return false;
    };
    session->input().tap(XKB_KEY_Print);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return overlayShown() && session->state().keyboardIsGrabbed(); }))
        << applicationLog() << installation->agentLogs();
    session->input().tap(XKB_KEY_Escape);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return !overlayShown(); })) << applicationLog();
}

TEST_F(MediaPagesEndToEndTest, AChordRecordedInTheTriggerSheetOpensTheLauncherAndSuperNoLongerDoes)
{
    start("full");
    click("push button", "Launcher", *settingsWindow());
    click("push button", "Change trigger", *settingsWindow());
    const auto sheet = activeSheet("Change launcher trigger");
    ASSERT_TRUE(sheet) << applicationLog();

    // The saved trigger, Super alone, is recorded and opens nothing: the
    // input agent's request for it is heard and set aside.
    session->input().tap(XKB_KEY_Super_L);
    session->input().sync();
    ASSERT_TRUE(application->waitForErrorLine("Launcher trigger sheet shows: Super - Modifier-only trigger"))
        << applicationLog();
    ASSERT_TRUE(application->waitForErrorLine("Launcher request ignored while the trigger is recorded"))
        << applicationLog() << installation->agentLogs();
    EXPECT_FALSE(windowTitled("Tervalin Launcher").has_value()) << "the launcher opened while its trigger was recorded";
    EXPECT_EQ(session->state().activeWindow(), sheet);

    session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L}, XKB_KEY_space);
    session->input().sync();
    ASSERT_TRUE(application->waitForErrorLine("Launcher trigger sheet shows: Ctrl Alt Space - Shortcut chord"))
        << applicationLog();
    const std::size_t beforeSave = installation->inputAgentLogMark();
    click("push button", "Save", *sheet);
    ASSERT_TRUE(eventually(
        [&] {
            const auto config = installation->readConfig();
            return config && config->launcher.triggerMode == LauncherTriggerMode::hotKey
                   && config->launcher.triggerHotKey == KeyboardHotKey{49, {6}};
        }))
        << applicationLog();
    ASSERT_TRUE(eventually([&] { return !windowTitled("Change launcher trigger").has_value(); }));

    // Once the input agent holds the chord, one press opens the launcher,
    // which takes the focus; Escape, once it has it, closes it.
    ASSERT_TRUE(eventually([&] { return installation->heldBackSince(beforeSave); }))
        << installation->agentLogs();
    const auto launcherHasFocus = [&] {
        const auto launcher = windowTitled("Tervalin Launcher");
        return launcher && session->state().activeWindow() == launcher;
    };
    session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L}, XKB_KEY_space);
    session->input().sync();
    ASSERT_TRUE(eventually(launcherHasFocus)) << applicationLog() << installation->agentLogs();
    session->input().tap(XKB_KEY_Escape);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return !windowTitled("Tervalin Launcher").has_value(); })) << applicationLog();

    // Super alone, then the chord: one request for the launcher, the
    // chord's, which opens it. The requests are counted as the application
    // hears them, up to the clipboard's request of a Super+V pressed after:
    // the input agent reads the keys in order and asks as it reads them, so
    // a request of Super's came before that one.
    std::atomic<int> launcherRequests{0};
    std::atomic<int> clipboardRequests{0};
    platform::LinuxNotify notify(
        platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    const auto heard = std::make_shared<platform::SerialQueueThread>("heard");
    const auto launcherWatch = notify.registerHandler(
        std::string(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName), heard,
        [&] { ++launcherRequests; });
    const auto clipboardWatch = notify.registerHandler(
        std::string(vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName), heard,
        [&] { ++clipboardRequests; });
    session->input().tap(XKB_KEY_Super_L);
    session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L}, XKB_KEY_space);
    session->input().sync();
    ASSERT_TRUE(eventually(launcherHasFocus)) << applicationLog();
    session->input().chord({XKB_KEY_Super_L}, XKB_KEY_v);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return clipboardRequests == 1; })) << applicationLog() << installation->agentLogs();
    heard->sync([] {});
    EXPECT_EQ(launcherRequests, 1) << "Super alone still toggles the launcher\n" << applicationLog();
}

TEST_F(MediaPagesEndToEndTest, ShowHiddenFilesFlipsTheDesktopsKey)
{
    start("full");
    click("push button", "File Manager", *settingsWindow());
    scrollTo("filler", "Show hidden files");
    clickRowSwitch("Show hidden files");
    const fs::path keyFile =
        fs::path(installation->environment({}).at("XDG_CONFIG_HOME")) / "glib-2.0" / "settings" / "keyfile";
    const auto keyFileText = [&] {
        std::ifstream in(keyFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(eventually([&] { return keyFileText().find("show-hidden=true") != std::string::npos; }))
        << keyFileText() << applicationLog();
    EXPECT_TRUE(eventually(
        [&] {
            const auto stored = installation->readConfig();
            return stored && stored->finder.showHidden;
        }));
}

TEST_F(MediaPagesEndToEndTest, WithoutTheSchemaTheHiddenFilesRowNamesTheReasonAndStaysOff)
{
    start("partial");
    click("push button", "File Manager", *settingsWindow());
    const std::string reason = "Showing hidden files is not available on this desktop.";
    ASSERT_TRUE(showsLabelContaining(reason)) << tree->describe(application->pid());
    scrollTo("filler", "Show hidden files");
    const auto stored = installation->readConfig();
    ASSERT_TRUE(stored);
    const bool contextItems = stored->finder.newFileContextItems;
    clickRowSwitch("Show hidden files");
    // The disabled row takes no click; the row above it does, after it: once
    // its change is stored, the configuration still keeps hidden files off.
    clickRowSwitch("New file context items");
    ASSERT_TRUE(eventually(
        [&] {
            const auto after = installation->readConfig();
            return after && after->finder.newFileContextItems != contextItems;
        }))
        << applicationLog();
    EXPECT_FALSE(installation->readConfig().value_or(vantrel::core::VantrelConfig{}).finder.showHidden);
}

} // namespace
} // namespace tervalin::settings
