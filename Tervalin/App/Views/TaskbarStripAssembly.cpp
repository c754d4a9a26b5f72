// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/TaskbarStripAssembly.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/App/Views/ApplicationChooserDialog.h"
#include "Tervalin/Taskbar/Views/QtTaskbarDesktop.h"
#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"
#include "Tervalin/Taskbar/Views/QtTaskbarPanels.h"
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"

#include "Platform/Desktop/x11/X11WindowListWatch.h"

#include <QCursor>
#include <QGuiApplication>

#include <unistd.h>

namespace tervalin::app {

// Builds the taskbar's parts in order of dependence and keeps them alive for the strip controller
// that make returns. The constructor only sets up the X11 watchers, and only on the xcb platform;
// elsewhere both stay null and the later parts are given null. make then creates the model, the
// icons, the desktop, the monitors and the panels, each on what came before, and passes them to
// the controller. Members are destroyed in reverse order of declaration, so the watchers outlast
// the desktop and monitors that were given a plain pointer to one.
TaskbarStripAssembly::TaskbarStripAssembly(Parts parts) : parts_(std::move(parts))
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        watcher_ = std::make_unique<platform::X11RootWatcher>();
        windowListWatch_ = std::make_unique<platform::X11WindowListWatch>();
    }
}

TaskbarStripAssembly::~TaskbarStripAssembly() = default;

// The caller owns the returned controller, while the objects it is built on stay in this assembly.
// A second call would replace those objects under the first controller, hence the single call.
std::unique_ptr<TaskbarStripHost> TaskbarStripAssembly::make(VantrelSettingsModel& model,
                                                             DockAutohideController& dock)
{
    const std::shared_ptr<platform::Queue> mainQueue = parts_.scheduler.mainQueue();
    // Several of the callbacks below hold `model` by reference, so the settings model must outlive
    // the taskbar model that keeps them.
    taskbar_ = std::make_unique<TaskbarModel>(
        model, TaskbarServices{
                   .scheduler = parts_.scheduler,
                   .windowAgent = model.windowAgentClient(),
                   .applications = parts_.applications,
                   .fileManager = parts_.fileManager,
                   .pasteboard = parts_.pasteboard,
                   .fileReveal = parts_.fileReveal,
                   .pointerLocation = [] {
                       // Read at each call, so the answer is where the pointer is now; on this
                       // path the optional always has a value.
                       const QPoint at = QCursor::pos();
                       return std::optional<vantrel::core::Point>(vantrel::core::Point{static_cast<double>(at.x()),
                                                                                       static_cast<double>(at.y())});
                   },
                   .playOutcomeSound =
                       [&model](bool succeeded) {
                           model.playFeedbackSound(succeeded ? FeedbackSound::success : FeedbackSound::failure);
                       },
                   .restartFileManager =
                       [&model](vantrel::core::ReminimizeWindowsRequest request) {
                           model.restartFinderAndReminimize(std::move(request));
                       },
                   .chooseApplication =
                       [chooser = DesktopApplicationChooser(parts_.applications)](const std::string& title,
                                                                                  const std::string& prompt) {
                           return chooser.chooseEntry(title, prompt);
                       },
               });
    // Made before the panels, which are handed *icons_ as one of their sources.
    icons_ = std::make_unique<TaskbarAppIcons>(parts_.taskManagerIcon, parts_.screenshotEditorGlyph);
    desktop_ = std::make_unique<QtTaskbarDesktop>(mainQueue, watcher_.get());
    monitors_ = std::make_unique<QtTaskbarEventMonitors>(mainQueue, watcher_.get());
    // The flyout maker is copied into the callback and bound to this model, so the panels supply
    // only the actions.
    panels_ = std::make_unique<QtTaskbarPanels>(
        TaskbarStripViewSources{model, *taskbar_, mainQueue, parts_.notificationCenter, *icons_,
                                parts_.applicationIcon, parts_.editors, parts_.taskManager},
        [make = parts_.makeTrayFlyout, &model](TrayFlyoutActions actions) { return make(model, std::move(actions)); });
    // Made last, since it takes the model, desktop, panels and monitors created above.
    return std::make_unique<TaskbarStripController>(
        model, *taskbar_,
        TaskbarStripServices{parts_.scheduler, parts_.notificationCenter, *desktop_, *panels_, *monitors_, dock,
                             parts_.windowServer, static_cast<std::int32_t>(::getpid()),
                             // A watch that could not connect tells nothing:
                             // without one the strip asks every second.
                             windowListWatch_ && windowListWatch_->isConnected() ? windowListWatch_.get() : nullptr},
        parts_.actions);
}

} // namespace tervalin::app
