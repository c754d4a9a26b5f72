// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/VantrelAppCoordinator.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <cmath>

namespace tervalin::app {

using vantrel::core::DarwinNotificationObserver;
using vantrel::core::VantrelDarwinNotification;

namespace {

// Carries out requests for the launcher, screen captures, the task manager and the on-screen
// display, whether they come as direct calls or as notifications. The launcher, snipping, timed
// capture and display controllers are made on first use from features_ and then kept, while window
// and scrolling captures get a new one per request. A feature that is missing is logged and the
// request ends there. installObservers leads notifications through the main queue into the same
// methods, and work that runs later is tied to lifetime_ where it uses the coordinator.
constexpr std::string_view launcherName = "the launcher";
constexpr std::string_view captureName = "screen capture";
constexpr std::string_view taskManagerName = "the task manager";
constexpr std::string_view onScreenDisplayName = "the on-screen display";

// A request for a feature this build does not have is said in the log
// rather than silently dropped.
void logUnavailable(std::string_view request, std::string_view feature)
{
    vantrel::core::VantrelLogger::app().notice(std::string(request) + " not carried out: "
                                               + std::string(feature) + " is not available yet.");
}

// Takes the factory as an argument instead of being a method, so the Control-Alt-Delete observer
// can use it without holding the coordinator.
void showTaskManagerWith(const std::function<TaskManagerControlling&()>& taskManager, std::string_view request)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!taskManager) {
        logUnavailable(request, taskManagerName);
        return;
    }
    taskManager().show();
}

// A history entry names a file inside the history folder, never a path that
// leads out of it.
bool isPlainFileName(const std::string& name)
{
    // Without a slash the name is a single component, so only "." and ".." could still lead
    // elsewhere: "a..b" passes, "../a" does not. A NUL is refused because C file calls would end
    // the name there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

} // namespace

VantrelAppCoordinator::VantrelAppCoordinator(platform::Notify& notify, std::shared_ptr<platform::Queue> mainQueue,
                                             CoordinatorFeatures features)
    : notify_(notify), mainQueue_(std::move(mainQueue)), features_(std::move(features))
{
}

VantrelAppCoordinator::~VantrelAppCoordinator() = default;

// Makes the launcher at the first request and returns the same one afterwards. Null means there is
// no factory or it made nothing; that is logged under `request`, and the next request tries again.
// The coordinator keeps ownership of what the pointer names.
LauncherWindowControlling* VantrelAppCoordinator::launcher(VantrelSettingsModel& model, std::string_view request)
{
    if (!launcherController_ && features_.makeLauncher)
        launcherController_ = features_.makeLauncher(model);
    if (!launcherController_)
        logUnavailable(request, launcherName);
    return launcherController_.get();
}

// Works like launcher(), with the controller made through features_.capture. The capture methods
// count on that: once this has answered non-null, they use features_.capture without checking it
// again.
SnippingControlling* VantrelAppCoordinator::snipping(VantrelSettingsModel& model, std::string_view request)
{
    if (!snippingController_ && features_.capture)
        snippingController_ = features_.capture->makeSnippingController(model);
    if (!snippingController_)
        logUnavailable(request, captureName);
    return snippingController_.get();
}

void VantrelAppCoordinator::toggleLauncher(VantrelSettingsModel& model)
{
    LauncherWindowControlling* controller = launcher(model, "Launcher toggle");
    if (!controller)
        return;
    // The same sound whether the launcher opens or closes.
    model.playFeedbackSound(FeedbackSound::open);
    if (controller->isShown())
        controller->dismiss(true);
    else
        controller->present(std::nullopt);
}

void VantrelAppCoordinator::toggleLauncherFromTaskbar(VantrelSettingsModel& model,
                                                      std::optional<platform::DisplayID> screen)
{
    // Looks at the existing controller first, so closing neither creates a launcher nor plays the
    // sound. It closes through dismissAndReactivate() where toggleLauncher uses dismiss(true).
    if (launcherController_ && launcherController_->isShown()) {
        launcherController_->dismissAndReactivate();
        return;
    }
    if (LauncherWindowControlling* controller = launcher(model, "Start button")) {
        model.playFeedbackSound(FeedbackSound::open);
        controller->present(screen);
    }
}

void VantrelAppCoordinator::captureRegion(VantrelSettingsModel& model)
{
    if (!snipping(model, "Region capture"))
        return;
    const double configured = model.config.get().screenshot.captureDelay;
    // NaN fails every ordered comparison, so it would get past the `delay <= 0` test below and
    // reach the queue as a duration. NaN and -2 both become 0 and start at once; 1.5 waits one and
    // a half seconds.
    const double delay = std::isnan(configured) || configured < 0 ? 0 : configured;
    if (delay <= 0) {
        snippingController_->startRegionSnip();
        return;
    }
    // The guard ties the delayed call to the coordinator, whose raw pointer it holds.
    mainQueue_->asyncAfter(platform::seconds(delay), lifetime_.guard([this] {
        // Asked again because the delay has passed since the check at the top.
        if (snippingController_)
            snippingController_->startRegionSnip();
    }));
}

void VantrelAppCoordinator::captureFullScreen(VantrelSettingsModel& model)
{
    SnippingControlling* controller = snipping(model, "Full-screen capture");
    // A request that comes while the controller is active is dropped without a log entry.
    if (!controller || controller->isActive())
        return;
    // Set before the capture is queued, so a second request arriving before it runs finds the
    // controller active and stops above.
    controller->setActive(true);
    const std::optional<platform::DisplayScreen> screen = features_.capture->screenUnderPointer();
    if (!screen) {
        // No capture will follow to end the active state, and leaving it set would turn away later
        // full-screen requests.
        controller->setActive(false);
        return;
    }
    // Runs in a later turn of the main queue. The weak pointer keeps the queued work from
    // prolonging the controller's life, and the screen is copied because the local one is gone by
    // then.
    mainQueue_->async([weakController = std::weak_ptr<SnippingControlling>(snippingController_), screen = *screen] {
        if (const auto strong = weakController.lock())
            strong->captureFullScreen(screen);
    });
}

void VantrelAppCoordinator::captureWindow(VantrelSettingsModel& model)
{
    // The finished image is presented by the snipping controller, so without one there is no point
    // in starting.
    if (!snipping(model, "Window capture"))
        return;
    // Replaces the controller of an earlier window capture, even one that has not called back yet.
    windowCaptureController_ = features_.capture->makeWindowCaptureController();
    if (!windowCaptureController_) {
        logUnavailable("Window capture", "window capture");
        return;
    }
    // Tells a late callback from the current one. If capture 1 calls back after capture 2 has
    // started, 1 no longer equals the counter's 2, and the controller of capture 2 stays.
    const std::uint64_t generation = ++windowCaptureGeneration_;
    windowCaptureController_->start(lifetime_.guard([this, generation](CaptureImage image) {
        // An empty image is not presented, yet the controller is still released below. The
        // generation does not matter here: an image from a replaced capture is shown too.
        if (image && snippingController_)
            snippingController_->presentCapture(std::move(image));
        if (generation == windowCaptureGeneration_)
            windowCaptureController_.reset();
    }));
}

void VantrelAppCoordinator::captureScrolling(VantrelSettingsModel& model)
{
    if (!snipping(model, "Scrolling capture"))
        return;
    scrollingCaptureController_ = features_.capture->makeScrollingCaptureController();
    if (!scrollingCaptureController_) {
        logUnavailable("Scrolling capture", "scrolling capture");
        return;
    }
    // Counted apart from window captures, so starting one kind does not make the other's callback
    // stale.
    const std::uint64_t generation = ++scrollingCaptureGeneration_;
    // The window agent posts the scroll events, so they reach the window
    // under the selection like the user's own.
    scrollingCaptureController_->setScrollInjector(
        model.lifetime().guard(
            [model = &model](double x, double y, std::int32_t deltaY, std::function<void(bool)> posted) {
                // The client is asked for its connection at each scroll rather than once at the
                // start. The order of arguments changes here: the injector is given the position
                // first, postScrollWheel the delta first.
                model->windowAgentClient().connect()->postScrollWheel(deltaY, x, y, std::move(posted));
            }));
    // Started after the injector is set, so scrolling has its way to post events from the
    // beginning. The callback follows the same generation rule as in captureWindow.
    scrollingCaptureController_->start(
        lifetime_.guard([this, generation](CaptureImage image) {
            if (image && snippingController_)
                snippingController_->presentCapture(std::move(image));
            if (generation == scrollingCaptureGeneration_)
                scrollingCaptureController_.reset();
        }));
}

void VantrelAppCoordinator::captureLastRegion(VantrelSettingsModel& model)
{
    if (SnippingControlling* controller = snipping(model, "Last-region capture"))
        controller->captureLastRegion();
}

void VantrelAppCoordinator::reopenLastScreenshot(VantrelSettingsModel& model)
{
    // Checked first, so a request with nothing to reopen makes no controller and logs nothing.
    if (!model.lastScreenshotImage)
        return;
    if (SnippingControlling* controller = snipping(model, "Reopening the last screenshot"))
        controller->openEditor(model.lastScreenshotImage);
}

void VantrelAppCoordinator::restoreHistoryEntry(const ScreenshotHistoryEntry& entry, VantrelSettingsModel& model)
{
    // Asked directly rather than through snipping(), because the folder and the image are needed
    // before the controller is.
    if (!features_.capture) {
        logUnavailable("Opening a screenshot from the history", captureName);
        return;
    }
    // Has to come before the path is joined: `/` on paths drops the folder when the name is
    // absolute, and ".." would climb out of it.
    if (!isPlainFileName(entry.fileName)) {
        vantrel::core::VantrelLogger::app().error("Screenshot history entry " + entry.id
                                                  + " names no file of the history; not opened.");
        return;
    }
    CaptureImage image = features_.capture->loadImage(features_.capture->historyFolder() / entry.fileName);
    if (!image)
        return;
    // Set only after the image has loaded, so a failed load leaves the previous entry active, and
    // before openEditor, so the ID is in place while the editor opens.
    model.activeHistoryEntryID = entry.id;
    if (SnippingControlling* controller = snipping(model, "Opening a screenshot from the history"))
        controller->openEditor(std::move(image));
}

void VantrelAppCoordinator::startRecording(VantrelSettingsModel& model)
{
    showCaptureConfig(model, CaptureMode::video, "Screen recording");
}

void VantrelAppCoordinator::startTimedCapture(VantrelSettingsModel& model)
{
    showCaptureConfig(model, CaptureMode::timelapse, "Timed capture");
}

// Recording and timed capture share one controller, made by whichever asks first; `mode` tells
// them apart at each call, and `request` only serves the log.
void VantrelAppCoordinator::showCaptureConfig(VantrelSettingsModel& model, CaptureMode mode, std::string_view request)
{
    if (!timedCaptureController_ && features_.capture)
        timedCaptureController_ = features_.capture->makeTimedCaptureController();
    if (!timedCaptureController_) {
        logUnavailable(request, captureName);
        return;
    }
    timedCaptureController_->showConfigWindow(model, mode);
}

void VantrelAppCoordinator::showTaskManager() { showTaskManagerWith(features_.taskManager, "Task manager request"); }

void VantrelAppCoordinator::showOSD(TrayOSDKind kind, VantrelSettingsModel* model)
{
    // The display belongs to Windows mode; a paused runtime shows none.
    if (!model || !model->isWindowsModeActive() || !model->config.get().tray.osd.enabled)
        return;
    // Made only after the checks above, so a display that is switched off is neither created nor
    // reported as missing.
    if (!trayOSDController_ && features_.makeTrayOSD)
        trayOSDController_ = features_.makeTrayOSD();
    if (!trayOSDController_) {
        logUnavailable(kind == TrayOSDKind::volume ? "Volume display" : "Brightness display", onScreenDisplayName);
        return;
    }
    // The settings are read at each call, so a change shows with the next display.
    trayOSDController_->show(kind, model->config.get().tray.osd);
}

// The queued work holds a raw pointer to the model, and `action` usually one to the coordinator,
// so it is wrapped in the lifetimes of both. The callback itself captures only the queue and that
// wrapped work. The caller has to keep the returned observer.
DarwinNotificationObserver VantrelAppCoordinator::observe(std::string_view name, VantrelSettingsModel& model,
                                                          std::function<void(VantrelSettingsModel&)> action)
{
    // The callback only queues the work, so no action ever runs inside the
    // notification's delivery.
    DarwinNotificationObserver observer(
        notify_, std::string(name), mainQueue_,
        [main = mainQueue_,
         work = lifetime_.guard(model.lifetime().guard([model = &model, action = std::move(action)] {
             action(*model);
         }))] { main->async(work); });
    // A failed registration is only logged. The observer is returned all the same and fills its
    // slot, so a later installObservers does not try again.
    if (const auto& problem = observer.registrationError())
        vantrel::core::VantrelLogger::app().error("Could not observe " + std::string(name) + ": " + *problem);
    return observer;
}

// Each group is installed only while its slot is empty, so calling this again adds no second
// observer. The observers stay bound to the model of the call that installed them.
void VantrelAppCoordinator::installObservers(VantrelSettingsModel& model)
{
    if (!launcherObserver_) {
        launcherObserver_.emplace(observe(VantrelDarwinNotification::launcherToggleRequestedName, model,
                                          [this](VantrelSettingsModel& target) {
                                              // Read when the queued action runs, not when the
                                              // notification arrived, so a recording begun in
                                              // between also holds the launcher back.
                                              if (launcherTriggerRecording_) {
                                                  vantrel::core::VantrelLogger::app().notice(
                                                      "Launcher request ignored while the trigger is recorded");
                                                  return;
                                              }
                                              vantrel::core::VantrelLogger::app().info(
                                                  "Launcher toggled by its trigger");
                                              toggleLauncher(target);
                                          }));
    }
    if (!activityMonitorObserver_) {
        // Needs neither the coordinator nor the model: the task manager is
        // one of its own.
        DarwinNotificationObserver observer(
            notify_, std::string(VantrelDarwinNotification::activityMonitorRequestedName), mainQueue_,
            [main = mainQueue_, taskManager = features_.taskManager] {
                // Copies the factory into the queued work, which therefore needs nothing from the
                // observer's callback by the time it runs.
                main->async([taskManager] { showTaskManagerWith(taskManager, "Control-Alt-Delete request"); });
            });
        if (const auto& problem = observer.registrationError())
            vantrel::core::VantrelLogger::app().error("Could not observe "
                                                      + std::string(VantrelDarwinNotification::activityMonitorRequestedName)
                                                      + ": " + *problem);
        activityMonitorObserver_.emplace(std::move(observer));
    }
    // The five capture requests fill one slot, so they are installed together or not at all.
    if (!screenshotObservers_) {
        screenshotObservers_.emplace(std::array<DarwinNotificationObserver, 5>{
            observe(VantrelDarwinNotification::screenshotRequestedName, model,
                    [this](VantrelSettingsModel& target) { captureRegion(target); }),
            observe(VantrelDarwinNotification::screenshotWindowRequestedName, model,
                    [this](VantrelSettingsModel& target) { captureWindow(target); }),
            observe(VantrelDarwinNotification::screenshotFullScreenRequestedName, model,
                    [this](VantrelSettingsModel& target) { captureFullScreen(target); }),
            observe(VantrelDarwinNotification::screenshotScrollingRequestedName, model,
                    [this](VantrelSettingsModel& target) { captureScrolling(target); }),
            observe(VantrelDarwinNotification::screenshotLastRegionRequestedName, model,
                    [this](VantrelSettingsModel& target) { captureLastRegion(target); }),
        });
    }
    // Both are installed in the same step, so they are either both empty or both filled here.
    if (!volumeOSDObserver_ && !brightnessOSDObserver_) {
        volumeOSDObserver_.emplace(observe(VantrelDarwinNotification::trayVolumeOSDRequestedName, model,
                                           [this](VantrelSettingsModel& target) {
                                               showOSD(TrayOSDKind::volume, &target);
                                           }));
        brightnessOSDObserver_.emplace(observe(VantrelDarwinNotification::trayBrightnessOSDRequestedName, model,
                                               [this](VantrelSettingsModel& target) {
                                                   showOSD(TrayOSDKind::brightness, &target);
                                               }));
    }
}

void VantrelAppCoordinator::prewarmLauncher(VantrelSettingsModel& model)
{
    // Goes through launcher(), so warming up also creates the controller that later toggles reuse;
    // without a launcher the log names the pre-warm as the request.
    LauncherWindowControlling* controller = launcher(model, "Launcher pre-warm");
    // A panel that already exists, from an earlier warm-up or from use, is left as it is.
    if (!controller || controller->hasPanel())
        return;
    controller->prewarmPanel();
}

} // namespace tervalin::app
