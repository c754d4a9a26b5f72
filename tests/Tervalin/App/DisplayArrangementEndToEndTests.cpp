// SPDX-License-Identifier: GPL-3.0-or-later
// The built application with both agents on monitors of different sizes,
// the primary one anywhere, with Qt scaled and not: each monitor's strip
// stands on its own bottom edge and keeps it, and the launcher and the
// clipboard panel open on the monitor under the pointer, inside it.

#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "DisplayArrangements.h"
#include "X11Session.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "Platform/X11/X11Properties.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::bottomOf;
using tervalin::testing::contains;
using tervalin::testing::DisplayArrangement;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;

constexpr int stripPoints = 52;

class DisplayArrangementEndToEndTest : public ::testing::TestWithParam<DisplayArrangement> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(GetParam().sessionOptions());
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        config.taskbar.displayMode = vantrel::core::TaskbarDisplayMode::everyDisplay;
        installation->writeConfig(config);
        auto environment = session->environment();
        // The agents inherit it from the application that starts them.
        for (const auto& [name, value] : GetParam().environment())
            environment[name] = value;
        application = &installation->startApplication(environment);
        ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting", 60s)) << log();
        ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << log();
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + (installation ? installation->agentLogs() : std::string())
               + session->logs();
    }

    int strip() const { return stripPoints * GetParam().scale; }
    int rootHeight() const
    {
        int bottom = 0;
        for (const auto& monitor : GetParam().monitors)
            bottom = std::max(bottom, bottomOf(monitor));
        return bottom;
    }

    // The strip standing on that monitor, once there is one.
    std::optional<xcb_window_t> stripOn(const X11Rect& monitor) const
    {
        for (const xcb_window_t window : session->state().clientList()) {
            const auto frame = session->state().geometry(window);
            if (session->state().title(window) == "Tervalin Taskbar" && frame && contains(monitor, *frame))
                return window;
        }
        return std::nullopt;
    }

    std::optional<X11Rect> viewable(const char* title) const
    {
        const auto window = testing::viewableWindowTitled(*session, title);
        return window ? session->state().geometry(*window) : std::nullopt;
    }

    void pointAtTheMiddleOf(const X11Rect& monitor)
    {
        session->input().movePointer(monitor.x + monitor.width / 2, monitor.y + monitor.height / 2);
        session->input().sync();
    }

    // Super tapped once, when the input agent watches the keyboard, the
    // application listens for the launcher's request and the settings
    // window a start opens has the focus: a second tap while a busy
    // application is still showing the launcher would hide it again, and so
    // would the focus reaching the settings window after the launcher.
    // Whether it came up.
    bool openLauncher()
    {
        const auto settingsActive = [&] {
            const auto active = session->state().activeWindow();
            return active && session->state().title(*active) == "Tervalin";
        };
        // One wait for the four: they come about together after the start,
        // and hold at once for every later launcher.
        if (!eventually([&] {
                return settingsActive() && installation->heldBackChords() > 0
                       && installation->listensFor(
                           vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName)
                       && testing::openboxTookEveryChange(*application);
            }, 60s))
            return false;
        session->input().tap(XKB_KEY_Super_L);
        session->input().sync();
        return eventually([&] { return viewable("Tervalin Launcher").has_value(); }, 30s);
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_P(DisplayArrangementEndToEndTest, EveryMonitorHasItsStripAndThePanelsOpenOnTheMonitorUnderThePointer)
{
    const platform::X11Properties properties(*session->connection());
    for (const X11Rect& monitor : GetParam().monitors) {
        SCOPED_TRACE("monitor " + ::testing::PrintToString(monitor));
        // Its strip along its own bottom edge, the edge kept from the bottom
        // of the whole screen over the monitor's span.
        const X11Rect wanted{monitor.x, bottomOf(monitor) - strip(), monitor.width, strip()};
        std::optional<xcb_window_t> dock;
        ASSERT_TRUE(eventually([&] {
            return (dock = stripOn(monitor)) && session->state().geometry(*dock) == wanted;
        }, 30s)) << ::testing::PrintToString(dock ? session->state().geometry(*dock) : std::nullopt) << "\n" << log();
        const std::vector<std::uint32_t> strut{0, 0, 0, static_cast<std::uint32_t>(rootHeight() - wanted.y), 0, 0, 0,
                                               0, 0, 0, static_cast<std::uint32_t>(monitor.x),
                                               static_cast<std::uint32_t>(monitor.x + monitor.width - 1)};
        EXPECT_TRUE(eventually([&] {
            return properties.cardinals(*dock, "_NET_WM_STRUT_PARTIAL") == strut;
        }, 30s)) << ::testing::PrintToString(properties.cardinals(*dock, "_NET_WM_STRUT_PARTIAL"));
    }

    platform::LinuxNotify notify(platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    for (const X11Rect& monitor : GetParam().monitors) {
        SCOPED_TRACE("monitor " + ::testing::PrintToString(monitor));
        pointAtTheMiddleOf(monitor);
        ASSERT_TRUE(openLauncher()) << log();
        // On this monitor, above its strip, centred on it, once it stands
        // where it is put: a window may be mapped before it is moved.
        std::optional<X11Rect> launcher;
        EXPECT_TRUE(eventually([&] {
            launcher = viewable("Tervalin Launcher");
            return launcher && contains(monitor, *launcher) && bottomOf(*launcher) <= bottomOf(monitor) - strip()
                && std::abs(launcher->x + launcher->width / 2 - (monitor.x + monitor.width / 2)) <= 2;
        }, 30s)) << "the launcher at " << ::testing::PrintToString(launcher) << ", not on the monitor, above its "
                 << "strip and centred on it\n" << log();
        session->input().tap(XKB_KEY_Super_L);
        session->input().sync();
        ASSERT_TRUE(eventually([&] { return !viewable("Tervalin Launcher").has_value(); }, 30s)) << log();

        // The clipboard panel, posted once as the input agent posts it for
        // the hot key, when the controller listens: beside the pointer, on
        // this monitor. Each post toggles the panel, so a second one while a
        // busy application is still showing it would hide it again.
        const X11Rect panelSize{0, 0, 340 * GetParam().scale, 440 * GetParam().scale};
        std::optional<X11Rect> panel;
        const auto findPanel = [&] {
            for (const xcb_window_t window :
                 testing::descendants(session->connection()->get(), session->connection()->root())) {
                const auto geometry = session->state().geometry(window);
                if (testing::isViewable(session->connection()->get(), window) && geometry &&
                    geometry->width == panelSize.width && geometry->height == panelSize.height)
                    return (panel = geometry).has_value();
            }
            return false;
        };
        ASSERT_TRUE(eventually([&] {
            return installation->listensFor(vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName);
        }, 30s)) << log();
        notify.post(vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName);
        ASSERT_TRUE(eventually(findPanel, 30s)) << log();
        EXPECT_TRUE(eventually([&] { return findPanel() && contains(monitor, *panel); }, 30s))
            << "the clipboard panel at " << ::testing::PrintToString(*panel);
        session->input().tap(XKB_KEY_Escape);
        session->input().sync();
        ASSERT_TRUE(eventually([&] { return !findPanel(); }, 30s)) << log();
    }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DisplayArrangementEndToEndTest,
                         ::testing::ValuesIn(tervalin::testing::displayArrangements()),
                         tervalin::testing::arrangementName);

} // namespace
} // namespace tervalin::app
