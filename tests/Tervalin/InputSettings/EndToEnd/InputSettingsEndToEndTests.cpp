#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>
#include <memory>

namespace tervalin::input_settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using app::testing::clickInWindow;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// Where the sidebar's rows are in the settings window's content, as its
// fixed layout puts them (the view tests hold the layout to these).
constexpr std::pair<int, int> pointerRow{117, 228};
constexpr std::pair<int, int> permissionsRow{117, 548};
// The takeover switch of the Pointer section, with the window at its size.
constexpr std::pair<int, int> takeoverSwitch{671, 175};

// The real application on Xvfb with openbox, both agents running,
// onboarding completed and Windows Mode on.
class InputSettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
        installation = std::make_unique<app::testing::AppInstallation>(app::testing::AppInstallation::Programs{
            APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM,
            fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LaunchAgents"});
        vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.onboarding.completed = true;
        config.onboarding.version = 1;
        installation->writeConfig(config);
    }

    std::string applicationLog(vantrel::ipc::testing::ChildProcess& application) const
    {
        std::string text = session->logs() + "--- application\n";
        for (const std::string& line : application.errorLines())
            text += line + "\n";
        return text;
    }

    std::optional<bool> savedPointerTakeover() const
    {
        const auto config = installation->readConfig();
        return config ? std::optional<bool>(config->pointer.enabled) : std::nullopt;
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

    // The application with both agents answering and its settings window
    // shown.
    vantrel::ipc::testing::ChildProcess& startApplication()
    {
        auto& application = installation->startApplication(session->environment());
        EXPECT_TRUE(app::testing::waitForAgentHealth(application, "input-agent", 30s)) << applicationLog(application);
        EXPECT_TRUE(app::testing::waitForAgentHealth(application, "window-agent", 30s)) << applicationLog(application);
        EXPECT_TRUE(eventually([&] { return settingsWindow().has_value(); }, 20s)) << applicationLog(application);
        return application;
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<app::testing::AppInstallation> installation;
};

TEST_F(InputSettingsEndToEndTest, ThePermissionsPanelReadsBothPermissionsGrantedFromTheAgents)
{
    auto& application = startApplication();
    ASSERT_TRUE(settingsWindow().has_value());
    clickInWindow(*session, *settingsWindow(), permissionsRow);
    EXPECT_TRUE(application.waitForErrorLine("Permissions panel shows Accessibility granted, Screen Recording granted",
                                             20s))
        << applicationLog(application);
}

TEST_F(InputSettingsEndToEndTest, ThePointerPanelListsTheServersMouseAndItsSwitchWritesTheTakeover)
{
    auto& application = startApplication();
    ASSERT_TRUE(settingsWindow().has_value());
    clickInWindow(*session, *settingsWindow(), pointerRow);
    // Xvfb's own mouse (XTest's pointer is other programs' input, which the
    // input agent leaves out).
    ASSERT_TRUE(application.waitForErrorLine("Pointer devices listed: Xvfb mouse, All mice, All trackpads", 20s))
        << applicationLog(application);
    std::optional<vantrel::core::PointerDeviceRecord> xvfbMouse;
    ASSERT_TRUE(eventually([&] {
        const auto listed = installation->readConfig();
        if (!listed)
            return false;
        for (const auto& device : listed->pointer.knownDevices) {
            if (device.displayName == "Xvfb mouse")
                xvfbMouse = device;
        }
        return xvfbMouse.has_value();
    }, 5s)) << "config.json does not know the mouse\n" << applicationLog(application);
    EXPECT_EQ(xvfbMouse->signature.deviceClass, vantrel::core::DeviceClass::mouse);

    // The takeover switch writes pointer.enabled, and turns it back on.
    clickInWindow(*session, *settingsWindow(), takeoverSwitch);
    EXPECT_TRUE(eventually([&] { return savedPointerTakeover() == false; }, 5s))
        << "config.json did not say pointer.enabled false\n" << applicationLog(application);
    clickInWindow(*session, *settingsWindow(), takeoverSwitch);
    EXPECT_TRUE(eventually([&] { return savedPointerTakeover() == true; }, 5s)) << applicationLog(application);
}

} // namespace
} // namespace tervalin::input_settings
