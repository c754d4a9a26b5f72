// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "AtspiTree.h"
#include "X11Session.h"

#include "Platform/X11/X11Properties.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

constexpr std::uint32_t normalState = 1;

// The real application in Windows mode, with both agents, on a real X server
// with openbox and the accessibility bus, through which the test finds the
// capture's buttons as a user sees them.
class CaptureFocusEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        installation->writeConfig(config);
        application = &testing::startOnAccessibilityBus(*installation, *session);
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + installation->agentLogs() + session->logs();
    }

    // A client message to the root window, as a pager sends it.
    void tellWindowManager(xcb_window_t window, const char* message, std::uint32_t value)
    {
        xcb_connection_t* c = session->connection()->get();
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = session->connection()->atoms().get(message);
        event.data.data32[0] = value;
        event.data.data32[1] = 2;
        xcb_send_event(c, 0, session->connection()->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

    // A click at the object's middle, once it holds still on the screen.
    void click(const platform::AtspiObject& object)
    {
        const auto settled = tree->settledScreenExtents(object);
        ASSERT_TRUE(settled) << tree->describe(application->pid());
        session->input().movePointer(settled->x + settled->width / 2, settled->y + settled->height / 2);
        session->input().click(1);
        session->input().sync();
    }

    bool overlayShown() const
    {
        const auto& state = session->state();
        return std::ranges::any_of(state.shownPopups(),
                                   [&state](xcb_window_t window) { return state.title(window) == "Tervalin Capture"; });
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

// With the settings window on a second desktop and the task manager on the
// first, Edit on a region capture steps both aside for the editor; closing
// the editor gives each back, managed again, on the desktop it was on.
TEST_F(CaptureFocusEndToEndTest, WindowsHiddenForTheEditorComeBackOnTheirDesktopsWhenItCloses)
{
    std::optional<xcb_window_t> settings;
    ASSERT_TRUE(eventually([&] { return (settings = testing::viewableWindowTitled(*session, "Tervalin")).has_value(); },
                           30s))
        << log();
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << log();

    // The application holds the task manager's chord from before its
    // settings window comes up: one press opens it.
    std::optional<xcb_window_t> taskManager;
    session->input().chord({XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_Escape);
    session->input().sync();
    ASSERT_TRUE(eventually(
        [&] { return (taskManager = testing::viewableWindowTitled(*session, "Task Manager")).has_value(); }, 20s))
        << log();

    // A second desktop, and the settings window on it; the user stays on
    // the first.
    const xcb_window_t root = session->connection()->root();
    tellWindowManager(root, "_NET_NUMBER_OF_DESKTOPS", 2);
    ASSERT_TRUE(eventually([&] {
        return platform::X11Properties(*session->connection()).cardinal(root, "_NET_NUMBER_OF_DESKTOPS") == 2u;
    })) << log();
    tellWindowManager(*settings, "_NET_WM_DESKTOP", 1);
    ASSERT_TRUE(eventually([&] { return session->state().desktopOf(*settings) == 1u; })) << log();
    ASSERT_EQ(session->state().currentDesktop(), 0u);
    ASSERT_EQ(session->state().desktopOf(*taskManager), 0u);

    // Super+Shift+S once the input agent holds its keys and the application
    // listens for its request, a region, Edit.
    ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, 30s)) << log();
    ASSERT_TRUE(eventually(
        [&] { return installation->listensFor(vantrel::core::VantrelDarwinNotification::screenshotRequestedName); },
        30s))
        << log();
    session->input().chord({XKB_KEY_Super_L, XKB_KEY_Shift_L}, XKB_KEY_s);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return overlayShown() && session->state().keyboardIsGrabbed(); }, 20s)) << log();
    auto& input = session->input();
    input.movePointer(300, 300);
    input.pressButton(1);
    for (int step = 1; step <= 4; ++step)
        input.movePointer(300 + 75 * step, 300 + 50 * step);
    input.releaseButton(1);
    input.sync();
    const auto edit = tree->waitFor(application->pid(), "filler", "Edit", 30s);
    ASSERT_TRUE(edit) << tree->describe(application->pid()) << log();
    ASSERT_NO_FATAL_FAILURE(click(*edit));

    std::optional<xcb_window_t> editor;
    ASSERT_TRUE(eventually([&] { return (editor = testing::viewableWindowTitled(*session, "Pelvarin")).has_value(); },
                           30s))
        << log();
    EXPECT_TRUE(eventually([&] {
        return !session->state().icccmState(*settings) && !session->state().icccmState(*taskManager);
    })) << "both windows step aside for the editor\n"
        << log();

    // The editor's own close button: the window manager draws no frame
    // around it.
    const auto close = tree->waitFor(application->pid(), "push button", "Close", 30s);
    ASSERT_TRUE(close) << tree->describe(application->pid());
    ASSERT_NO_FATAL_FAILURE(click(*close));
    ASSERT_TRUE(eventually([&] { return !testing::viewableWindowTitled(*session, "Pelvarin"); }, 20s)) << log();
    EXPECT_TRUE(eventually([&] {
        return session->state().icccmState(*taskManager) == normalState
            && session->state().desktopOf(*taskManager) == 0u && session->state().isViewable(*taskManager);
    }, 20s)) << "the task manager is back on the first desktop\n"
             << log();
    // The settings window is managed again on the second desktop, and there
    // once the user turns to it.
    EXPECT_TRUE(eventually([&] {
        const auto managed = session->state().clientList();
        return std::ranges::find(managed, *settings) != managed.end() && session->state().desktopOf(*settings) == 1u;
    }, 20s)) << "the settings window is back on the second desktop\n"
             << log();
    tellWindowManager(root, "_NET_CURRENT_DESKTOP", 1);
    EXPECT_TRUE(eventually([&] {
        return session->state().icccmState(*settings) == normalState && session->state().isViewable(*settings);
    })) << log();
}

} // namespace
} // namespace tervalin::app
