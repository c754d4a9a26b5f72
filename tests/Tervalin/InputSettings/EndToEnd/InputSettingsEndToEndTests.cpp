// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "Support/AccessibleApplication.h"
#include "SettingsWindowDriver.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "SettingsInstallation.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tervalin::input_settings {
namespace {

using namespace std::chrono_literals;
using app::testing::clickInWindow;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::X11Session;

// Where the sidebar's rows are in the settings window's content, as its
// fixed layout puts them (the view tests hold the layout to these).
constexpr std::pair<int, int> pointerRow{117, 228};
constexpr std::pair<int, int> permissionsRow{117, 548};
// The takeover switch of the Pointer section, with the window at its size.
constexpr std::pair<int, int> takeoverSwitch{991, 168};

// The real application on Xvfb with openbox, both agents running,
// onboarding completed and Windows Mode on; its user interface on the
// accessibility bus.
class InputSettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        installation = tervalin::testing::installWithSettingsShown(app::testing::builtPrograms());
    }

    std::optional<bool> savedPointerTakeover() const
    {
        const auto config = installation->readConfig();
        return config ? std::optional<bool>(config->pointer.enabled) : std::nullopt;
    }

    // The application with both agents answering and its settings window
    // shown.
    vantrel::ipc::testing::ChildProcess& startApplication()
    {
        auto& application = app::testing::startOnAccessibilityBus(*installation, *session);
        settings = std::make_unique<SettingsWindowDriver>(*session, application, tree.get());
        EXPECT_TRUE(settings->waitUntilReady()) << settings->log();
        return application;
    }

    // The input agent's log, as its launcher keeps it.
    std::string inputAgentLog() const { return installation->agentLog("com.caldremon.tervalin.input-agent"); }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<app::testing::AppInstallation> installation;
    std::unique_ptr<SettingsWindowDriver> settings;
};

TEST_F(InputSettingsEndToEndTest, ThePermissionsPanelReadsBothPermissionsGrantedFromTheAgents)
{
    auto& application = startApplication();
    ASSERT_TRUE(settings->window().has_value());
    clickInWindow(*session, *settings->window(), permissionsRow);
    EXPECT_TRUE(application.waitForErrorLine("Permissions panel shows Input and window control On, Screen capture On"))
        << settings->log();
}

TEST_F(InputSettingsEndToEndTest, ThePointerPanelListsTheServersMouseAndItsSwitchWritesTheTakeover)
{
    auto& application = startApplication();
    ASSERT_TRUE(settings->window().has_value());
    clickInWindow(*session, *settings->window(), pointerRow);
    // Xvfb's own mouse (XTest's pointer is other programs' input, which the
    // input agent leaves out).
    ASSERT_TRUE(application.waitForErrorLine("Pointer devices listed: Xvfb mouse, All mice, All trackpads"))
        << settings->log();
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
    })) << "config.json does not know the mouse\n" << settings->log();
    EXPECT_EQ(xvfbMouse->signature.deviceClass, vantrel::core::DeviceClass::mouse);

    // The takeover switch writes pointer.enabled, and turns it back on.
    clickInWindow(*session, *settings->window(), takeoverSwitch);
    EXPECT_TRUE(eventually([&] { return savedPointerTakeover() == false; }))
        << "config.json did not say pointer.enabled false\n" << settings->log();
    clickInWindow(*session, *settings->window(), takeoverSwitch);
    EXPECT_TRUE(eventually([&] { return savedPointerTakeover() == true; })) << settings->log();
}

TEST_F(InputSettingsEndToEndTest, SensitivityLevelEightOnTheMouseChipGoesToThatDeviceAndTheInputAgent)
{
    auto& application = startApplication();
    ASSERT_TRUE(settings->openSection("Pointer")) << settings->describe();
    ASSERT_TRUE(application.waitForErrorLine("Pointer devices listed: Xvfb mouse, All mice, All trackpads"))
        << settings->log();
    std::optional<vantrel::core::PointerDeviceRecord> mouse;
    ASSERT_TRUE(eventually([&] {
        const auto listed = installation->readConfig();
        for (const auto& device : listed ? listed->pointer.knownDevices : std::vector<vantrel::core::PointerDeviceRecord>{})
            if (device.displayName == "Xvfb mouse")
                mouse = device;
        return mouse.has_value();
    })) << settings->log();

    // The chip, then the slider: clicked for the focus, then End, to level
    // 10 (4.0), and Left twice, to level 8 (3.1667).
    ASSERT_TRUE(settings->click("push button", "Xvfb mouse")) << settings->describe();
    const auto slider = settings->find("slider", "sensitivitySlider");
    ASSERT_TRUE(slider.has_value()) << settings->describe();
    const std::string readingsBefore = inputAgentLog();
    const auto savedDevice = [&]() -> std::optional<vantrel::core::PointerDeviceSettings> {
        const auto saved = installation->readConfig();
        if (!saved)
            return std::nullopt;
        const auto entry = saved->pointer.perDevice.find(mouse->id());
        if (entry == saved->pointer.perDevice.end())
            return std::nullopt;
        return entry->second;
    };
    const auto savedSensitivity = [&]() -> std::optional<double> {
        const auto device = savedDevice();
        return device ? std::optional<double>(device->sensitivity) : std::nullopt;
    };
    // The slider takes keys once the bus says it has the focus (AT-SPI's
    // state 12). One key at a time, each waited for in config.json: the
    // slider shows each stored level as it comes back.
    ASSERT_TRUE(settings->click(*slider)) << settings->describe();
    ASSERT_TRUE(eventually([&] { return tree->hasState(*slider, 12).value_or(false); })) << settings->describe();
    const auto press = [&](std::uint32_t key, double level) {
        session->input().tap(key);
        session->input().sync();
        return eventually([&] { return savedSensitivity() && std::abs(*savedSensitivity() - level) < 0.001; });
    };
    ASSERT_TRUE(press(XKB_KEY_End, 4.0))
        << "level 10 (" << savedSensitivity().value_or(-1.0) << ")\n" << settings->log();
    ASSERT_TRUE(press(XKB_KEY_Left, 3.5833)) << "level 9 (" << savedSensitivity().value_or(-1.0) << ")\n"
                                             << settings->log();
    ASSERT_TRUE(press(XKB_KEY_Left, 3.1667)) << "config.json has no perDevice entry at level 8 ("
                                             << savedSensitivity().value_or(-1.0) << ")\n" << settings->log();

    // The entry began as the mouse defaults; only the sensitivity differs.
    auto expected = vantrel::core::PointerDeviceSettings::mouseDefaults();
    expected.sensitivity = savedDevice()->sensitivity;
    EXPECT_EQ(*savedDevice(), expected);
    const auto defaults = installation->readConfig()->pointer.defaults.mouse;
    EXPECT_EQ(defaults, vantrel::core::PointerDeviceSettings::mouseDefaults()) << "the class defaults stayed";
    // The input agent read the file that holds it.
    EXPECT_TRUE(eventually([&] {
        const std::string log = inputAgentLog();
        return log.size() > readingsBefore.size()
               && log.find("Reloaded config snapshot", readingsBefore.size()) != std::string::npos;
    })) << inputAgentLog() << settings->log();
}

} // namespace
} // namespace tervalin::input_settings
