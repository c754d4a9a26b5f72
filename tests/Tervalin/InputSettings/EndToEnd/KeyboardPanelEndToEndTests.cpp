#include "AtspiTree.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace tervalin::input_settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using app::testing::clickInWindow;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// The real application on Xvfb with openbox, both agents running,
// onboarding completed, Windows Mode on and the keyboard in smart mode; its
// user interface on the accessibility bus, where the test finds the
// panel's parts as a screen reader would and works them with XTest.
class KeyboardPanelEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        tervalin::testing::X11SessionOptions options;
        options.accessibilityBus = true;
        session = std::make_unique<X11Session>(options);
        installation = std::make_unique<app::testing::AppInstallation>(app::testing::AppInstallation::Programs{
            APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM,
            fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LaunchAgents"});
        vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.onboarding.completed = true;
        config.onboarding.version = 1;
        config.keyboard.mode = vantrel::core::KeyboardMode::smart;
        installation->writeConfig(config);
        auto environment = session->environment();
        environment.emplace("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        application = &installation->startApplication(environment);
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
    }

    std::string applicationLog() const
    {
        std::string text = session->logs();
        text.append("--- application\n");
        for (const std::string& line : application->errorLines())
            text.append(line).append("\n");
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

    // The agents answer, the settings window is up, and its Keyboard
    // section is shown.
    void openKeyboardPanel()
    {
        ASSERT_TRUE(app::testing::waitForAgentHealth(*application, "input-agent", 30s)) << applicationLog();
        ASSERT_TRUE(app::testing::waitForAgentHealth(*application, "window-agent", 30s)) << applicationLog();
        ASSERT_TRUE(eventually([&] { return settingsWindow().has_value(); }, 20s)) << applicationLog();
        const auto row = tree->waitFor(application->pid(), "push button", "Keyboard");
        ASSERT_TRUE(row.has_value()) << tree->describe(application->pid());
        ASSERT_TRUE(tree->doAction(*row));
        ASSERT_TRUE(tree->waitFor(application->pid(), "push button", "Change kill-switch").has_value())
            << tree->describe(application->pid());
    }

    // Clicks the object, scrolling the panel until it is well in view.
    void clickOn(const platform::AtspiObject& object)
    {
        const xcb_window_t window = *settingsWindow();
        const auto size = session->state().geometry(window);
        ASSERT_TRUE(size.has_value());
        std::optional<tervalin::testing::X11Rect> extents;
        ASSERT_TRUE(eventually([&] {
            extents = tree->windowExtents(object);
            // Well above the bottom edge, where the taskbar strip may lie over
            // the window.
            if (extents && extents->y >= 0 && extents->y + extents->height < static_cast<int>(size->height) - 100)
                return true;
            clickInWindow(*session, window, std::pair<int, int>{static_cast<int>(size->width) - 200,
                                                                static_cast<int>(size->height) / 2},
                          5);
            return false;
        }, 20s)) << "the object never came into view";
        // Qt gives the extents on the screen, whatever frame is asked for.
        const auto origin = app::testing::screenOrigin(*session, window);
        session->input().movePointer(extents->x + extents->width / 2, extents->y + extents->height / 2);
        session->input().click();
        session->input().sync();
        lastClick = "clicked at " + std::to_string(extents->x + extents->width / 2) + "," +
                    std::to_string(extents->y + extents->height / 2) + ", window at " +
                    std::to_string(origin ? origin->first : -1) + "," + std::to_string(origin ? origin->second : -1);
    }

    fs::path pauseFile() const { return installation->configFolder() / vantrel::core::RuntimePauseStore::fileName; }
    bool paused() const
    {
        return vantrel::core::RuntimePauseStore(pauseFile(), std::make_shared<platform::LinuxFileManager>()).load();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
    std::unique_ptr<AtspiTree> tree;
    std::string lastClick;
};

TEST_F(KeyboardPanelEndToEndTest, ControlCReachesTheTestFieldUnchangedAndIsCaughtAsCopy)
{
    openKeyboardPanel();
    const auto field = tree->waitFor(application->pid(), "text", "Try your shortcuts here");
    ASSERT_TRUE(field.has_value()) << tree->describe(application->pid());
    // A busy server may hand the first keys to the window before the field
    // has the focus; nothing was caught then (each press is logged), so the
    // press is repeated.
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
        clickOn(*field);
        if (!application->waitForErrorLine("Keyboard test field is listening", 2s))
            tree->grabFocus(*field);
        ASSERT_TRUE(application->waitForErrorLine("Keyboard test field is listening", 10s))
            << lastClick << "\n" << applicationLog();
        session->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
        session->input().sync();
        caught = application->waitForErrorLine("Keyboard test field: Caught \"Copy\"", 5s);
    }
    EXPECT_TRUE(caught) << "the input agent left our own window alone: Control-C arrived as Control-C\n"
                        << applicationLog();
}

TEST_F(KeyboardPanelEndToEndTest, TheKillSwitchSheetRecordsAChordThatTheInputAgentThenPausesOn)
{
    openKeyboardPanel();
    const auto pencil = tree->waitFor(application->pid(), "push button", "Change kill-switch");
    ASSERT_TRUE(pencil.has_value());
    ASSERT_TRUE(tree->doAction(*pencil));
    ASSERT_TRUE(application->waitForErrorLine("Kill-switch sheet opened", 10s)) << applicationLog();
    const auto save = tree->waitFor(application->pid(), "push button", "Save");
    ASSERT_TRUE(save.has_value()) << tree->describe(application->pid());

    // Control-Option-Command-K: Control, Alt and Super here.
    bool recorded = false;
    for (int attempt = 0; attempt < 3 && !recorded; ++attempt) {
        session->input().press(XKB_KEY_Control_L);
        session->input().press(XKB_KEY_Alt_L);
        session->input().press(XKB_KEY_Super_L);
        session->input().tap(XKB_KEY_k);
        session->input().release(XKB_KEY_Super_L);
        session->input().release(XKB_KEY_Alt_L);
        session->input().release(XKB_KEY_Control_L);
        session->input().sync();
        recorded = application->waitForErrorLine("Kill-switch sheet shows: ⌃ ⌥ ⌘ K - Ready to save.", 5s);
    }
    ASSERT_TRUE(recorded) << applicationLog();
    ASSERT_TRUE(tree->doAction(*save));
    ASSERT_TRUE(eventually([&] {
        const auto config = installation->readConfig();
        return config && config->keyboard.killSwitch == vantrel::core::KeyboardHotKey{40, {14}};
    }, 5s)) << "config.json did not get the new kill switch\n" << applicationLog();

    // The new chord pauses once the agent has read the file (pressed again
    // only after a wait, as a paused agent stays paused)...
    const auto pressKillSwitch = [&](std::uint32_t key) {
        session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L}, key);
        session->input().sync();
    };
    ASSERT_FALSE(paused());
    EXPECT_TRUE(eventually([&] {
        pressKillSwitch(XKB_KEY_k);
        return eventually([&] { return paused(); }, 2s);
    }, 20s)) << "the input agent did not pause on the new chord\n" << applicationLog();
    // The sidebar's Resume lets the agent go on.
    const auto resume = tree->waitFor(application->pid(), "push button", "Resume");
    ASSERT_TRUE(resume.has_value()) << tree->describe(application->pid());
    ASSERT_TRUE(tree->doAction(*resume));
    ASSERT_TRUE(eventually([&] { return !paused(); }, 10s)) << "Resume did not resume\n" << applicationLog();
    // ...and the old one no longer does.
    pressKillSwitch(XKB_KEY_Escape);
    EXPECT_FALSE(eventually([&] { return paused(); }, 2s)) << "the old chord still paused";
}

} // namespace
} // namespace tervalin::input_settings
