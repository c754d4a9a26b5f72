#include "AtspiTree.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "Platform/X11/X11Properties.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace tervalin::settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using app::testing::clickInWindow;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

constexpr const char* terminalTitle = "Tervalin Test Terminal";
constexpr const char* logoTitle = "Tervalin Test Logo";

// The real application with both agents on Xvfb and openbox, an xterm and
// an xlogo running, its settings window found and clicked through the
// accessibility bus as a user would find it on screen.
class TaskbarPagesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options;
        options.accessibilityBus = true;
        session = std::make_unique<X11Session>(options);
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        session->startClient({"xterm", "-T", terminalTitle, "-geometry", "60x10+300+300"});
        terminal = session->waitForClient("XTerm");
        session->startClient({"xlogo", "-title", logoTitle, "-geometry", "120x120+600+300"});
        logo = session->waitForClient("XLogo");
        ASSERT_TRUE(terminal && logo) << session->logs();

        installation = std::make_unique<app::testing::AppInstallation>(app::testing::AppInstallation::Programs{
            APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM,
            fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LaunchAgents"});
        vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.onboarding.completed = true;
        config.onboarding.version = 1;
        config.taskbar.groupWindows = true;
        installation->writeConfig(config);
        auto environment = session->environment();
        environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        application = &installation->startApplication(environment);
        ASSERT_TRUE(app::testing::waitForAgentHealth(*application, "window-agent", 30s)) << applicationLog();
        ASSERT_TRUE(eventually([&] { return settingsWindow().has_value(); }, 20s)) << applicationLog();
    }

    std::string applicationLog() const
    {
        std::string text = session->logs() + "--- application\n";
        for (const std::string& line : application->errorLines())
            text += line + "\n";
        return text;
    }

    std::optional<xcb_window_t> settingsWindow() const
    {
        for (const xcb_window_t window : session->state().clientList()) {
            if (session->state().title(window) == "Tervalin"
                && app::testing::isViewable(session->connection()->get(), window))
                return window;
        }
        return std::nullopt;
    }

    // The object's middle on the screen, once it lies inside the settings
    // window and has stopped moving.
    std::optional<std::pair<int, int>> placeOf(const platform::AtspiObject& object)
    {
        std::optional<X11Rect> last;
        int still = 0;
        eventually([&] {
            const auto extents = tree->screenExtents(object);
            const auto frame = session->state().geometry(*settingsWindow());
            const auto origin = app::testing::screenOrigin(*session, *settingsWindow());
            const bool inside = extents && frame && origin && extents->width > 0 && extents->y >= origin->second
                                && extents->y + extents->height <= origin->second + frame->height;
            still = inside && extents == last ? still + 1 : 0;
            last = extents;
            return still >= 3;
        }, 10s);
        if (still < 3)
            return std::nullopt;
        return std::pair<int, int>{last->x + last->width / 2, last->y + last->height / 2};
    }

    void clickObject(const std::string& role, const std::string& name, int button = 1)
    {
        const auto found = tree->waitFor(application->pid(), role, name);
        ASSERT_TRUE(found) << name << "\n" << tree->describe(application->pid());
        const auto place = placeOf(*found);
        ASSERT_TRUE(place) << name << " is not on screen";
        session->input().movePointer(place->first, place->second);
        session->input().click(button);
        session->input().sync();
    }

    void clickButton(const std::string& name, int button = 1) { clickObject("push button", name, button); }

    // Scrolls the panel until the button shows.
    void scrollTo(const std::string& name)
    {
        const auto found = tree->waitFor(application->pid(), "push button", name);
        ASSERT_TRUE(found) << name << "\n" << tree->describe(application->pid());
        const auto origin = app::testing::screenOrigin(*session, *settingsWindow());
        ASSERT_TRUE(origin);
        const auto frame = session->state().geometry(*settingsWindow());
        ASSERT_TRUE(frame);
        session->input().movePointer(origin->first + 700, origin->second + 400);
        // Each step is waited for: the place is read again before the next.
        for (int step = 0; step < 80; ++step) {
            const auto extents = tree->screenExtents(*found);
            if (extents && extents->y >= origin->second
                && extents->y + extents->height <= origin->second + frame->height - 10)
                return;
            session->input().click(5);
            session->input().sync();
        }
    }

    void openSection(const std::string& title) { clickButton(title); }

    std::vector<std::uint32_t> strut(xcb_window_t window) const
    {
        return platform::X11Properties(*session->connection())
            .cardinals(window, "_NET_WM_STRUT_PARTIAL")
            .value_or(std::vector<std::uint32_t>{});
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::optional<xcb_window_t> terminal;
    std::optional<xcb_window_t> logo;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(TaskbarPagesEndToEndTest, TheLiveListShowsTheClientsByTitleAndARowActivatesItsWindow)
{
    openSection("Windows");
    // Nested rows lead with the window's title.
    ASSERT_TRUE(tree->waitFor(application->pid(), "push button", terminalTitle)) << tree->describe(application->pid());
    ASSERT_TRUE(tree->waitFor(application->pid(), "push button", logoTitle)) << tree->describe(application->pid());

    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == settingsWindow(); }, 10s))
        << "the sidebar's click did not leave the settings window active";
    scrollTo(logoTitle);
    clickButton(logoTitle);
    EXPECT_TRUE(eventually([&] { return session->state().activeWindow() == logo; }, 10s))
        << "the click did not activate xlogo\n" << applicationLog();
}

TEST_F(TaskbarPagesEndToEndTest, LeftEdgeMovesTheStripWhoseStrutReservesTheLeftEdge)
{
    std::optional<xcb_window_t> strip;
    ASSERT_TRUE(eventually([&] {
        strip = app::testing::viewableWindowTitled(*session, "Tervalin Taskbar");
        return strip.has_value();
    }, 20s)) << applicationLog();
    openSection("Taskbar Dock");
    clickObject("check box", "Left edge");
    EXPECT_TRUE(eventually([&] {
        const auto reserved = strut(*strip);
        const auto frame = session->state().frameGeometry(*strip);
        return reserved.size() == 12 && reserved[0] > 0 && reserved[3] == 0 && frame && frame->x == 0
               && frame->height > frame->width;
    }, 10s)) << ::testing::PrintToString(strut(*strip)) << applicationLog();
}

TEST_F(TaskbarPagesEndToEndTest, TryingAltTabShowsTheSwitcherAndHidesItWithoutSwitching)
{
    openSection("Alt-Tab");
    const auto button = tree->waitFor(application->pid(), "push button", "Try Alt-Tab");
    ASSERT_TRUE(button) << tree->describe(application->pid());
    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == settingsWindow(); }, 10s));
    const auto active = session->state().activeWindow();
    clickButton("Try Alt-Tab");
    ASSERT_TRUE(eventually([&] { return app::testing::viewableWindowTitled(*session, "Window Switcher").has_value(); },
                           10s))
        << "the switcher did not show\n" << applicationLog();
    const auto shownAt = std::chrono::steady_clock::now();
    EXPECT_TRUE(eventually([&] { return !app::testing::viewableWindowTitled(*session, "Window Switcher").has_value(); },
                           10s))
        << "the switcher stayed\n" << applicationLog();
    EXPECT_GE(std::chrono::steady_clock::now() - shownAt, 2s) << "hidden about 2.5 s after it showed";
    EXPECT_TRUE(eventually([&] { return session->state().activeWindow() == active; }, 5s))
        << "the try-out switched windows";
}

} // namespace
} // namespace tervalin::settings
