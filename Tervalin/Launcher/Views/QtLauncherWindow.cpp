// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/QtLauncherWindow.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherModel.h"
#include "Tervalin/Launcher/LauncherUserName.h"
#include "Tervalin/Launcher/LauncherWindowController.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/Views/LauncherMakingHold.h"
#include "Tervalin/Launcher/Views/StartLauncherView.h"

#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"
#include "Platform/Desktop/x11/X11ApplicationControl.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ApplicationLauncher.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11DisplayList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/FileSearch/linux/DesktopFileSearch.h"
#include "Platform/Power/linux/LogindPower.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/QtLauncherPanel.h"
#include "Platform/UI/QtScreenScales.h"
#include "Platform/UI/x11/X11GlobalEventMonitors.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStandardPaths>

#include <atomic>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace tervalin::app {

namespace {

// Owns the launcher and brings it up in two stages. The model, the icons and the services that
// need no display are made at once with the window, while the side that waits for the X display is
// made on a queue of its own and handed back to the main queue. Until that arrives, present() and
// prewarmPanel() only note what was asked; desktopMade() then builds the controller and carries it
// out. From then on the calls for showing and dismissing go straight to the controller.
std::filesystem::path trashFolder()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
           / "Trash";
}

// Starts applications through the X display's launcher once the display's
// side is made. The launcher's model is there before it, but asks only from
// the shown launcher, which comes with that side: an opening asked before
// fails instead of waiting for the display.
class LauncherOnceMade final : public platform::ApplicationLauncher {
public:
    // Keeps a plain pointer and takes no ownership, so `launcher` has to outlive the calls made
    // through this object.
    void use(platform::ApplicationLauncher* launcher) { launcher_.store(launcher); }

    std::optional<platform::InstalledApplication> applicationWithBundleIdentifier(
        std::string_view bundleIdentifier) const override
    {
        // Loaded once into a local, so that the check and the call see the same pointer.
        platform::ApplicationLauncher* launcher = launcher_.load();
        return launcher != nullptr ? launcher->applicationWithBundleIdentifier(bundleIdentifier) : std::nullopt;
    }

    void openApplication(const platform::InstalledApplication& application, std::vector<std::string> arguments,
                         Completion completion) override
    {
        if (platform::ApplicationLauncher* launcher = launcher_.load()) {
            launcher->openApplication(application, std::move(arguments), std::move(completion));
            return;
        }
        // The completion runs before this call returns, on the caller's thread.
        completion("Could not start " + application.bundleIdentifier + ": the X display has not answered yet");
    }

private:
    // Atomic, so that use() and the lookups need neither a lock nor a common thread.
    std::atomic<platform::ApplicationLauncher*> launcher_{nullptr};
};

} // namespace

// The launcher's side of the X display, in the order it is made; it goes in
// the reverse one. Making it waits on the server (the connection's
// handshake, atoms, the displays, the keymap) and on the disk (the
// applications' desktop entries), on a thread that nothing joins: it is
// handed only what it owns, the main queue and not the scheduler, which the
// application's end may have taken apart by the time it is made.
struct QtLauncherWindow::Desktop {
    // A step that throws undoes the members already made, and makeDesktop() turns the exception
    // into the failure's text.
    Desktop(std::shared_ptr<platform::Queue> mainQueue, const platform::QtScreenScales::Reader& scales)
        : pump(std::make_shared<platform::X11EventPump>(platform::X11Connection::open({}))),
          clients(std::make_shared<platform::X11ClientList>(pump->connection())),
          running(std::make_shared<platform::X11RunningApplications>(
              clients, std::make_shared<platform::X11ApplicationDirectory>(pump->connection()))),
          requests(std::make_shared<platform::X11WindowRequests>(clients)),
          workspace(pump, running),
          displays(pump, scales),
          control(std::make_shared<platform::X11ApplicationControl>(running, requests)),
          launcher(running, control),
          monitors(pump, std::move(mainQueue))
    {
    }

    // The members are made in the order they are declared, whatever the initialiser list says.
    // Each one has to stay below those it is built from: `clients` needs the pump's connection,
    // `running` needs `clients`, and `launcher` needs both `running` and `control`.
    std::shared_ptr<platform::X11EventPump> pump;
    std::shared_ptr<platform::X11ClientList> clients;
    std::shared_ptr<platform::X11RunningApplications> running;
    std::shared_ptr<platform::X11WindowRequests> requests;
    platform::X11Workspace workspace;
    platform::X11DisplayList displays;
    std::shared_ptr<platform::X11ApplicationControl> control;
    platform::X11ApplicationLauncher launcher;
    platform::X11GlobalEventMonitors monitors;
};

// What is made at once, on the main thread, in that order; it goes in the
// reverse one.
struct QtLauncherWindow::Backends {
    // The model is given `launcher` while that still has nothing behind it. The atomic inside
    // makes it impossible to copy, so the model works with this very object, and a later use()
    // reaches it.
    Backends(VantrelSettingsModel& settings, Parts& parts)
        : fileSearch(parts.scheduler, platform::DesktopFileSearch::standardOptions()),
          power(std::make_shared<platform::LogindPower>(platform::LogindPower::Options{})),
          model(settings, LauncherServices{parts.scheduler, parts.applications, launcher, opener, fileSearch, power,
                                           trashFolder()}),
          icons(parts.applications)
    {
    }

    // The launcher's size is given in points: on a scaled screen it takes
    // the pixels the toolkit draws its content in.
    platform::QtScreenScales scales;
    // This and the services after it stand before `model`, which is built from them and has to go
    // before them.
    LauncherOnceMade launcher;
    platform::GioDefaultHandlerOpener opener;
    platform::DesktopFileSearch fileSearch;
    std::shared_ptr<platform::LogindPower> power;
    LauncherModel model;
    LauncherIcons icons;
};

// Backends is built from parts_ and not from `parts`, which has been moved from by then.
// makeDesktop() comes last because it reads the scales in backends_.
QtLauncherWindow::QtLauncherWindow(VantrelSettingsModel& model, Parts parts)
    : settings_(model), parts_(std::move(parts)), backends_(std::make_unique<Backends>(model, parts_))
{
    // Made from now on, so that it is there by the time the launcher is
    // first shown.
    makeDesktop();
}

QtLauncherWindow::~QtLauncherWindow()
{
    // The panel and its view read the launcher's model: they go first.
    controller_.reset();
}

void QtLauncherWindow::makeDesktop()
{
    // Does nothing once the display's side is there or being made. The exchange raises the flag in
    // the same step as it tests it; desktopMade() lowers it again, so after a failure the next
    // present() or prewarmPanel() makes another attempt.
    if (desktop_ || std::exchange(makingDesktop_, true))
        return;
    const std::shared_ptr<platform::Queue> mainQueue = parts_.scheduler.mainQueue();
    // The work captures the scales' reader and the main queue by value and touches no member of
    // the window. Its only way back is `made`, which is called on the main queue and not on the
    // worker's thread.
    platform::asyncUnjoined(
        parts_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.launcher-desktop"),
        [scales = backends_->scales.reader(), mainQueue,
         made = lifetime_.guard([this](std::shared_ptr<Desktop> desktop, const std::string& failure) {
             desktopMade(std::move(desktop), failure);
         })] {
            holdLauncherMakingWhereTestsAsk();
            std::shared_ptr<Desktop> desktop;
            std::string failure;
            // A failure has to reach desktopMade() as well: otherwise makingDesktop_ would stay
            // true and no later call could try again.
            try {
                desktop = std::make_shared<Desktop>(mainQueue, scales);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            tellLauncherMakingOverWhereTestsAsk();
            // The pointer is moved along, so the worker's own variable no longer holds the
            // display's side. The lambda is mutable because it moves its captures on.
            mainQueue->async(
                [made, desktop = std::move(desktop), failure]() mutable { made(std::move(desktop), failure); });
        });
}

void QtLauncherWindow::desktopMade(std::shared_ptr<Desktop> desktop, const std::string& failure)
{
    // Cleared first, for success and failure alike.
    makingDesktop_ = false;
    if (!desktop) {
        vantrel::core::VantrelLogger::app().error("No launcher: " + failure);
        // The noted requests are dropped, so isShown() stops reporting an opening that will not
        // come.
        presentAsked_.reset();
        prewarmAsked_ = false;
        return;
    }
    desktop_ = std::move(desktop);
    Desktop& d = *desktop_;
    // Done before the controller exists, so that a launcher presented further down can already
    // start applications.
    backends_->launcher.use(&d.launcher);
    controller_ = std::make_unique<LauncherWindowController>(
        settings_,
        LauncherWindowServices{
            .scheduler = parts_.scheduler,
            .notificationCenter = parts_.notificationCenter,
            .monitors = d.monitors,
            .displays = d.displays,
            .workspace = d.workspace,
            .applications = *d.control,
            .pointerLocation = []() -> std::optional<vantrel::core::Point> {
                // Without a screen there is no position to give.
                if (QGuiApplication::primaryScreen() == nullptr)
                    return std::nullopt;
                // The position is in device pixels, and its y is flipped within the whole
                // desktop's space.
                const QPoint at = platform::devicePointer();
                return vantrel::core::Point{static_cast<double>(at.x()),
                                            platform::deviceDesktopSpace().flippedY(at.y())};
            },
            .pointerOverOwnWindow = [] { return QApplication::topLevelAt(QCursor::pos()) != nullptr; },
            .makePanel =
                [this]() -> std::unique_ptr<platform::LauncherPanel> {
                    // Runs when the controller asks for a panel. The view's callbacks look up
                    // controller_ only when they are called, not while the view is being built.
                    Backends& owned = *backends_;
                    auto* view = new StartLauncherView(StartLauncherViewSources{
                        settings_, owned.model, parts_.notificationCenter, owned.icons,
                        [this] { controller_->dismiss(true); },
                        [this](std::function<void()> action) { controller_->performLauncherAction(action); },
                        [show = parts_.showSettings](SettingsSection section) { show(section); },
                        currentLauncherUserName().value_or(std::string())});
                    return std::make_unique<platform::QtLauncherPanel>(parts_.scheduler.mainQueue(), view);
                },
            .refreshLauncherApps = [this] { backends_->model.catalogue().refreshLauncherApps(); },
            .ownProcess = ::getpid(),
        });
    // Each request is cleared before it is carried out, so it happens once. An opening takes
    // precedence, and a prewarming noted beside it is dropped.
    if (const auto screen = std::exchange(presentAsked_, std::nullopt)) {
        prewarmAsked_ = false;
        controller_->present(*screen);
    } else if (std::exchange(prewarmAsked_, false)) {
        controller_->prewarmPanel();
    }
}

// An opening that is still waiting counts as shown, and dismiss() can take it back.
bool QtLauncherWindow::isShown() const { return controller_ ? controller_->isShown() : presentAsked_.has_value(); }

void QtLauncherWindow::present(std::optional<platform::DisplayID> screen)
{
    if (controller_) {
        controller_->present(screen);
        return;
    }
    // A later call replaces the screen of an earlier one that is still waiting.
    presentAsked_ = screen;
    makeDesktop();
}

void QtLauncherWindow::dismiss(bool animated)
{
    // Before the controller exists this only withdraws the waiting opening; the display's side is
    // still finished, and a noted prewarming stays.
    if (controller_)
        controller_->dismiss(animated);
    else
        presentAsked_.reset();
}

void QtLauncherWindow::dismissAndReactivate()
{
    // With no controller nothing has been shown yet, so there is nothing to reactivate.
    if (controller_)
        controller_->dismissAndReactivate();
    else
        presentAsked_.reset();
}

bool QtLauncherWindow::hasPanel() const { return controller_ && controller_->hasPanel(); }

void QtLauncherWindow::prewarmPanel()
{
    if (controller_) {
        controller_->prewarmPanel();
        return;
    }
    // Noted before makeDesktop(), so that desktopMade() finds it.
    prewarmAsked_ = true;
    makeDesktop();
}

// Available from construction on, since the model belongs to backends_ and does not wait for the
// display.
LauncherModel& QtLauncherWindow::launcherModel() { return backends_->model; }

// Goes to the model directly, so it works before there is a controller.
void QtLauncherWindow::refreshLauncherApps() { backends_->model.catalogue().refreshLauncherApps(); }

} // namespace tervalin::app
