// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/AppWorld.h"

#include "Tervalin/App/Shell/PresenceBridge.h"
#include "Tervalin/App/Shell/VantrelApp.h"
#include "Tervalin/App/VantrelRuntime.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include "Platform/Sound/sim/SimSoundPlayer.h"
#include "Platform/SystemSettings/sim/SimSystemSettings.h"
#include "Platform/UI/sim/SimAlertPresenter.h"
#include "Platform/UI/sim/SimApplicationPresence.h"
#include "Platform/UI/sim/SimStatusBar.h"
#include "Platform/Updater/sim/SimUpdater.h"
#include "Platform/WindowManagerKeys/sim/SimWindowManagerKeys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// Builds the application's shell on a simulated desktop and stands in for its views with objects
// that record what they are told. A test sets the scripted fields, makes the shell and then reads
// the counters and flags. The shell asks for its runtime through a closure that makes it at the
// first request, and both work on the fakes held by one world. That world must therefore stay in
// place and outlive them, which the order of its members ensures on destruction.
class ScriptedScreens final : public ShellScreens {
public:
    std::optional<ScreenFrames> mainScreen() const override { return main; }
    // The rectangle is ignored: wherever an item lies, the answer is the one screen a test has
    // set, or none.
    std::optional<ScreenFrames> screenContaining(const platform::ScreenRect&) const override { return itemScreen; }
    ScreenPoint pointerLocation() const override { return pointer; }

    // The work area starts at 28, which leaves a top bar of that height and nothing at the other
    // edges.
    std::optional<ScreenFrames> main = ScreenFrames{{0, 0, 1920, 1080}, {0, 28, 1920, 1052}};
    std::optional<ScreenFrames> itemScreen;
    // Far below the top bar, so nothing is revealed until a test moves the pointer.
    ScreenPoint pointer{960, 600};
};

class ScriptedPopover final : public TrayPopover {
public:
    bool isShown() const override { return shown; }
    // The time span is ignored and close() does not set the flag; a test sets it to play a popover
    // that the same click has just dismissed.
    bool wasDismissedWithin(std::chrono::milliseconds) const override { return justDismissed; }
    void show(std::optional<platform::ScreenRect>, double width, double height, TrayFlyoutActions given) override
    {
        shown = true;
        ++showings;
        size = {width, height};
        // Kept so that a test can call them as the flyout would, for example to ask for another
        // height. They stay after close().
        actions = std::move(given);
    }
    // Gives back the height last set, so a new request is compared with the one that took effect
    // before.
    double contentHeight() const override { return size.second; }
    void setContentSize(double width, double height) override { size = {width, height}; }
    void close() override
    {
        shown = false;
        ++closings;
    }

    bool shown = false;
    bool justDismissed = false;
    int showings = 0;
    int closings = 0;
    std::pair<double, double> size;
    TrayFlyoutActions actions;
};

class RecordingTogglePanel final : public DesktopIconsTogglePanel {
public:
    void show(DesktopIconsToggleModel&) override { shown = true; }
    void orderOutAndDrop() override { shown = false; }
    bool shown = false;
};

class RecordingHint final : public MenuBarHidingHint {
public:
    void show(std::optional<platform::ScreenRect>) override
    {
        shown = true;
        ++showings;
    }
    void close() override { shown = false; }
    bool shown = false;
    // Counted apart from the flag, which cannot tell a hint shown once from one closed and shown
    // again.
    int showings = 0;
};

class RecordingSettingsWindow final : public SettingsWindowHost {
public:
    // Once presented, the window exists until a test clears the flag; with it set, a request to
    // show settings brings the window forward and adds no showing.
    bool orderFrontExistingWindow() override { return exists; }
    void present(VantrelSettingsModel&) override
    {
        // Comes before the changes below, so a throw leaves the window absent and uncounted, in
        // presentWithoutFocus() too.
        if (presenting)
            presenting();
        exists = true;
        ++presented;
    }
    void presentWithoutFocus(VantrelSettingsModel& model) override
    {
        present(model);
        ++presentedWithoutFocus;
    }
    bool exists = false;
    // Every showing; those that left the focus where it was are counted
    // apart too.
    int presented = 0;
    int presentedWithoutFocus = 0;
    // Runs as the window is made, before it shows; what it throws is the
    // window's failure.
    std::function<void()> presenting;
};

// The application's shell on the simulated desktop: the model's world with
// a status area, presence, alerts, an updater, the desktop's settings and
// sounds, and the views as scripts.
struct ShellWorld {
    AppWorld app;
    platform::SimStatusBar statusBar;
    platform::SimApplicationPresence presence;
    // Built from the presence above, so it must stay declared after it.
    PresenceBridge presenceBridge{presence};
    platform::SimAlertPresenter alerts;
    platform::SimUpdater updater;
    platform::SimSystemSettings systemSettings;
    platform::SimWindowManagerKeys windowManagerKeys;
    platform::SimSoundPlayer sounds;
    ScriptedScreens screens;
    ScriptedPopover popover;
    RecordingTogglePanel togglePanel;
    RecordingHint hint;
    RecordingSettingsWindow settingsWindow;
    ShellFeatures features;
    StartHalt startHalt;
    int terminations = 0;
    // Null until the shell first asks for it. Declared before the shell, so it is destroyed after
    // it.
    std::unique_ptr<VantrelRuntime> runtime;
    std::unique_ptr<VantrelApp> shell;

    AppBackends backends()
    {
        AppBackends made = app.backends();
        made.sounds = &sounds;
        // The same settings object goes to the shell in services(), so a change made by either
        // side is seen by both.
        made.systemSettings = &systemSettings;
        return made;
    }

    VantrelApp::Services services()
    {
        // The values are matched by position, so their order must follow the fields of Services.
        VantrelApp::Services made{
            app.scheduler, presence, statusBar, alerts, updater, systemSettings, *app.defaults, *app.defaults,
            app.center, screens,
            popover, togglePanel, hint,
            [this]() -> VantrelRuntime& {
                if (!runtime)
                    runtime = std::make_unique<VantrelRuntime>(
                        backends(), VantrelRuntime::Shell{presenceBridge, settingsWindow, nullptr, &startHalt});
                return *runtime;
            },
            [this] { ++terminations; }, features, platform::StatusItemImage{.symbolName = "app"},
            platform::StatusItemImage{.symbolName = "divider"}, {}, &windowManagerKeys};
        // The runtime gets this same object, so one halt reaches the shell and the runtime alike.
        made.startHalt = &startHalt;
        return made;
    }

    VantrelApp& makeShell()
    {
        // A shell made earlier is destroyed only after the new one is built. To start again
        // without the two overlapping, reset the pointer first.
        shell = std::make_unique<VantrelApp>(services());
        return *shell;
    }

    // After a launch with default settings 0 is the tray item, 1 the clock and 2 the screenshot
    // item. An index past the end throws.
    platform::SimStatusItem& item(std::size_t index) const { return *statusBar.items().at(index); }
    void writeConfig(const vantrel::core::VantrelConfig& config)
    {
        // Writes the file directly, past any runtime, so tests do it before they make the shell.
        app.write(app.configURL, vantrel::core::encodeConfig(config.normalized()));
    }
};

} // namespace tervalin::app::testing
