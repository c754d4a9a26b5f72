// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/RuntimeShell.h"
#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Launcher/LauncherWindowControlling.h"
#include "Tervalin/TaskManager/TaskManagerControlling.h"
#include "Tervalin/Taskbar/TrayOSDControlling.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::app {

class VantrelSettingsModel;

// The feature code the coordinator hands requests to. Each piece is made on
// first use; one that is absent is not part of this build, and a request
// for it is logged as not carried out.
struct CoordinatorFeatures {
    std::function<std::unique_ptr<LauncherWindowControlling>(VantrelSettingsModel&)> makeLauncher;
    std::shared_ptr<CaptureFeature> capture;
    // The task manager's one controller.
    std::function<TaskManagerControlling&()> taskManager;
    std::function<std::unique_ptr<TrayOSDControlling>()> makeTrayOSD;
};

// Turns the requests that reach the application into features: the input
// agent's notifications (launcher, task manager, screenshots, volume and
// brightness keys), the menus and the taskbar's start button. It owns the
// feature controllers, makes each on first use, and decides which one runs,
// with what and under which gate; the features themselves are theirs. One
// per process, made before the runtime starts. Every operation takes the
// settings model, which it keeps no hold on beyond weak ones in what it
// hands out. Main queue only.
class VantrelAppCoordinator final : public RuntimeCoordinator {
public:
    VantrelAppCoordinator(platform::Notify& notify, std::shared_ptr<platform::Queue> mainQueue,
                          CoordinatorFeatures features);
    ~VantrelAppCoordinator() override;
    VantrelAppCoordinator(const VantrelAppCoordinator&) = delete;
    VantrelAppCoordinator& operator=(const VantrelAppCoordinator&) = delete;

    // The launcher hot key and the Open Launcher action: opens or closes it.
    void toggleLauncher(VantrelSettingsModel& model);
    // The start button of the strip on `screen`: closing gives the focus
    // back to the application that had it.
    void toggleLauncherFromTaskbar(VantrelSettingsModel& model, std::optional<platform::DisplayID> screen);
    // While the settings record a new launcher trigger, the input agent's
    // launcher requests are ignored: pressing the saved trigger to record
    // it must not open the launcher and take the focus from the recording.
    void setLauncherTriggerRecording(bool recording) { launcherTriggerRecording_ = recording; }

    // The capture actions of the menus, the tray and the hot keys.
    void captureRegion(VantrelSettingsModel& model);
    void captureFullScreen(VantrelSettingsModel& model);
    void captureWindow(VantrelSettingsModel& model);
    void captureScrolling(VantrelSettingsModel& model);
    void captureLastRegion(VantrelSettingsModel& model);
    // Whether "Capture Last Region" has a region to capture again.
    bool hasLastRegion() const { return snippingController_ && snippingController_->hasLastRegion(); }
    void reopenLastScreenshot(VantrelSettingsModel& model);
    void startRecording(VantrelSettingsModel& model);
    void startTimedCapture(VantrelSettingsModel& model);
    // Opens one entry of the screenshot history in the editor.
    void restoreHistoryEntry(const ScreenshotHistoryEntry& entry, VantrelSettingsModel& model);

    // The Control-Alt-Delete replacement, the task manager's hot key and
    // the tray's button.
    void showTaskManager();
    // Whether a task manager is part of this build: the menus and the tray
    // offer it only then.
    bool offersTaskManager() const { return static_cast<bool>(features_.taskManager); }

    // Observers of the input agent's requests; a second call adds none.
    void installObservers(VantrelSettingsModel& model) override;
    // Builds the launcher's panel ahead of its first opening.
    void prewarmLauncher(VantrelSettingsModel& model) override;

    bool hasLauncherController() const { return launcherController_ != nullptr; }
    bool hasTrayOSDController() const { return trayOSDController_ != nullptr; }
    bool hasWindowCaptureController() const { return windowCaptureController_ != nullptr; }
    bool hasScrollingCaptureController() const { return scrollingCaptureController_ != nullptr; }

private:
    LauncherWindowControlling* launcher(VantrelSettingsModel& model, std::string_view request);
    SnippingControlling* snipping(VantrelSettingsModel& model, std::string_view request);
    void showCaptureConfig(VantrelSettingsModel& model, CaptureMode mode, std::string_view request);
    void showOSD(TrayOSDKind kind, VantrelSettingsModel* model);
    // An observer whose handler only queues `action` for the main queue,
    // where it runs while the coordinator and the model both exist.
    vantrel::core::DarwinNotificationObserver observe(std::string_view name, VantrelSettingsModel& model,
                                                      std::function<void(VantrelSettingsModel&)> action);

    platform::Notify& notify_;
    std::shared_ptr<platform::Queue> mainQueue_;
    CoordinatorFeatures features_;

    std::unique_ptr<LauncherWindowControlling> launcherController_;
    std::unique_ptr<TrayOSDControlling> trayOSDController_;
    std::shared_ptr<SnippingControlling> snippingController_;
    std::shared_ptr<WindowCaptureControlling> windowCaptureController_;
    std::shared_ptr<ScrollingCaptureControlling> scrollingCaptureController_;
    std::unique_ptr<TimedCaptureControlling> timedCaptureController_;
    // Which window or scrolling capture is the current one, so that a late
    // completion of a replaced capture leaves its successor alone.
    std::uint64_t windowCaptureGeneration_ = 0;
    std::uint64_t scrollingCaptureGeneration_ = 0;

    std::optional<vantrel::core::DarwinNotificationObserver> launcherObserver_;
    bool launcherTriggerRecording_ = false;
    std::optional<vantrel::core::DarwinNotificationObserver> activityMonitorObserver_;
    // Region, window, full screen, scrolling and last region.
    std::optional<std::array<vantrel::core::DarwinNotificationObserver, 5>> screenshotObservers_;
    std::optional<vantrel::core::DarwinNotificationObserver> volumeOSDObserver_;
    std::optional<vantrel::core::DarwinNotificationObserver> brightnessOSDObserver_;

    Lifetime lifetime_;
};

} // namespace tervalin::app
