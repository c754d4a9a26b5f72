// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Launcher/LauncherWindowControlling.h"

#include "Platform/Desktop/ApplicationControl.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/GlobalEventMonitors.h"
#include "Platform/UI/LauncherPanel.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Runtime/LauncherInteractionSession.h"

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace tervalin::app {

class VantrelSettingsModel;

// What the launcher's window works with; all of it outlives the controller.
struct LauncherWindowServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& notificationCenter;
    platform::GlobalEventMonitors& monitors;
    const platform::DisplayList& displays;
    platform::Workspace& workspace;
    platform::ApplicationControl& applications;
    // The pointer in display space; nothing when the desktop does not say.
    std::function<std::optional<vantrel::core::Point>()> pointerLocation;
    // Whether the pointer is over a window of this application (the panel,
    // a taskbar strip): the desktop reports every press, and one there is
    // ours, not a click elsewhere. None: only the panel's frame counts.
    std::function<bool()> pointerOverOwnWindow;
    // Makes the panel with its view, once, on first need.
    std::function<std::unique_ptr<platform::LauncherPanel>()> makePanel;
    // Starts the catalogue refresh that a showing asks for.
    std::function<void()> refreshLauncherApps;
    // This process: focus never goes back to it.
    pid_t ownProcess = 0;
};

// The start launcher's window: shows the panel above the taskbar on the
// display under the pointer (or a given one), fades it in and out, closes it
// on a click elsewhere, on the loss of the focus and on a click on a blank
// part of the taskbar, and lets at most one launcher action run per
// showing, after the panel is gone. The interaction record's token keeps a
// late fade completion or a late notice from acting on a newer showing.
// Main queue only.
class LauncherWindowController final : public LauncherWindowControlling {
public:
    static constexpr platform::Duration fadeInDuration = platform::seconds(0.09);
    static constexpr platform::Duration fadeOutDuration = platform::seconds(0.1);
    static constexpr double preferredWidth = 820;
    static constexpr double preferredHeight = 840;

    LauncherWindowController(VantrelSettingsModel& model, LauncherWindowServices services);
    ~LauncherWindowController() override;
    LauncherWindowController(const LauncherWindowController&) = delete;
    LauncherWindowController& operator=(const LauncherWindowController&) = delete;

    bool isShown() const override;
    void present(std::optional<platform::DisplayID> screen) override;
    void dismiss(bool animated) override;
    void dismissAndReactivate() override;
    bool hasPanel() const override { return panel_ != nullptr; }
    void prewarmPanel() override;

    // Runs `action` at most once per showing, only while Windows mode is
    // on and the panel is shown, after hiding the panel at once.
    void performLauncherAction(const std::function<void()>& action);

    platform::LauncherPanel& makePanel();
    const vantrel::core::LauncherInteractionSession& interaction() const { return interaction_; }

private:
    VantrelSettingsModel* liveModel() const;
    void positionPanel(std::optional<platform::DisplayID> screen);
    std::optional<platform::DisplayScreen> screenUnderPointer(const std::vector<platform::DisplayScreen>& screens) const;
    void installOutsideClickMonitor(const std::string& token);
    void outsideClick(const std::string& token);

    VantrelSettingsModel& model_;
    LauncherWindowServices s_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // Tells whether the settings model still exists.
    std::function<void(bool&)> modelProbe_;
    std::unique_ptr<platform::LauncherPanel> panel_;
    vantrel::core::LauncherInteractionSession interaction_;
    std::optional<platform::RunningApplication> previousActiveApp_;
    platform::Subscription outsideClickMonitor_;
    platform::Subscription blankTaskbarObserver_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
