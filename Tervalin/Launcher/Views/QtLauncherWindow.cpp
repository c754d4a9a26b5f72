// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/QtLauncherWindow.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherModel.h"
#include "Tervalin/Launcher/LauncherUserName.h"
#include "Tervalin/Launcher/LauncherWindowController.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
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

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStandardPaths>

#include <unistd.h>

namespace tervalin::app {

namespace {

std::filesystem::path trashFolder()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
           / "Trash";
}

} // namespace

// In the order they are made; they go in the reverse one.
struct QtLauncherWindow::Backends {
    Backends(VantrelSettingsModel& settings, Parts& parts)
        : pump(std::make_shared<platform::X11EventPump>(platform::X11Connection::open({}))),
          clients(std::make_shared<platform::X11ClientList>(pump->connection())),
          running(std::make_shared<platform::X11RunningApplications>(
              clients, std::make_shared<platform::X11ApplicationDirectory>(pump->connection()))),
          requests(std::make_shared<platform::X11WindowRequests>(clients)),
          workspace(pump, running),
          displays(pump, scales.reader()),
          control(std::make_shared<platform::X11ApplicationControl>(running, requests)),
          launcher(running, control),
          monitors(pump, parts.scheduler),
          fileSearch(parts.scheduler, platform::DesktopFileSearch::standardOptions()),
          power(std::make_shared<platform::LogindPower>(platform::LogindPower::Options{})),
          model(settings, LauncherServices{parts.scheduler, parts.applications, launcher, opener, fileSearch, power,
                                           trashFolder()}),
          icons(parts.applications)
    {
    }

    std::shared_ptr<platform::X11EventPump> pump;
    std::shared_ptr<platform::X11ClientList> clients;
    std::shared_ptr<platform::X11RunningApplications> running;
    std::shared_ptr<platform::X11WindowRequests> requests;
    platform::X11Workspace workspace;
    // The launcher's size is given in points: on a scaled screen it takes
    // the pixels the toolkit draws its content in.
    platform::QtScreenScales scales;
    platform::X11DisplayList displays;
    std::shared_ptr<platform::X11ApplicationControl> control;
    platform::X11ApplicationLauncher launcher;
    platform::X11GlobalEventMonitors monitors;
    platform::GioDefaultHandlerOpener opener;
    platform::DesktopFileSearch fileSearch;
    std::shared_ptr<platform::LogindPower> power;
    LauncherModel model;
    LauncherIcons icons;
};

QtLauncherWindow::QtLauncherWindow(VantrelSettingsModel& model, Parts parts)
    : backends_(std::make_unique<Backends>(model, parts))
{
    Backends& b = *backends_;
    controller_ = std::make_unique<LauncherWindowController>(
        model,
        LauncherWindowServices{
            .scheduler = parts.scheduler,
            .notificationCenter = parts.notificationCenter,
            .monitors = b.monitors,
            .displays = b.displays,
            .workspace = b.workspace,
            .applications = *b.control,
            .pointerLocation = []() -> std::optional<vantrel::core::Point> {
                if (QGuiApplication::primaryScreen() == nullptr)
                    return std::nullopt;
                const QPoint at = platform::devicePointer();
                return vantrel::core::Point{static_cast<double>(at.x()),
                                            platform::deviceDesktopSpace().flippedY(at.y())};
            },
            .pointerOverOwnWindow = [] { return QApplication::topLevelAt(QCursor::pos()) != nullptr; },
            .makePanel =
                [this, &model, parts]() -> std::unique_ptr<platform::LauncherPanel> {
                    Backends& owned = *backends_;
                    auto* view = new StartLauncherView(StartLauncherViewSources{
                        model, owned.model, parts.notificationCenter, owned.icons,
                        [this] { controller_->dismiss(true); },
                        [this](std::function<void()> action) { controller_->performLauncherAction(action); },
                        [show = parts.showSettings](SettingsSection section) { show(section); },
                        currentLauncherUserName().value_or(std::string())});
                    return std::make_unique<platform::QtLauncherPanel>(parts.scheduler.mainQueue(), view);
                },
            .refreshLauncherApps = [this] { backends_->model.catalogue().refreshLauncherApps(); },
            .ownProcess = ::getpid(),
        });
}

QtLauncherWindow::~QtLauncherWindow()
{
    // The panel and its view read the launcher's model: they go first.
    controller_.reset();
}

bool QtLauncherWindow::isShown() const { return controller_->isShown(); }
void QtLauncherWindow::present(std::optional<platform::DisplayID> screen) { controller_->present(screen); }
void QtLauncherWindow::dismiss(bool animated) { controller_->dismiss(animated); }
void QtLauncherWindow::dismissAndReactivate() { controller_->dismissAndReactivate(); }
bool QtLauncherWindow::hasPanel() const { return controller_->hasPanel(); }
void QtLauncherWindow::prewarmPanel() { controller_->prewarmPanel(); }
LauncherModel& QtLauncherWindow::launcherModel() { return backends_->model; }

void QtLauncherWindow::refreshLauncherApps() { backends_->model.catalogue().refreshLauncherApps(); }

} // namespace tervalin::app
