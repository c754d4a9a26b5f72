#include "Tervalin/App/Shell/VantrelApp.h"

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/VantrelRuntime.h"

namespace tervalin::app {

VantrelApp::VantrelApp(Services services) : s_(std::move(services))
{
    statusItems_ = std::make_unique<StatusItemsController>(StatusItemsController::Dependencies{
        s_.scheduler, s_.statusBar, s_.presence, s_.alerts, s_.screens, s_.trayPopover, s_.runtime,
        [this] {
            if (updates_)
                updates_->checkForUpdates();
        },
        s_.terminate, s_.features, s_.trayIcon});
    desktopIcons_ =
        std::make_unique<DesktopIconsController>(s_.systemSettings, s_.defaults, s_.scheduler, s_.desktopIconsToggle);
    menuBarHiding_ = std::make_unique<MenuBarHidingController>(s_.statusBar, s_.defaults, s_.scheduler, s_.screens,
                                                               s_.menuBarHint, s_.dividerImage);
}

VantrelApp::~VantrelApp() = default;

void VantrelApp::scheduleLaunch()
{
    s_.scheduler.mainQueue()->async([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock())
            finishLaunching();
    });
}

void VantrelApp::finishLaunching()
{
    if (didCompleteLaunch_)
        return;
    didCompleteLaunch_ = true;
    const std::weak_ptr<int> alive = lifetime_;

    statusItems_->buildMainMenu();
    // The runtime, the settings model and the loaded configuration exist
    // from here on.
    statusItems_->installTrayStatusItem();
    statusItems_->installScreenshotStatusItem();
    VantrelSettingsModel& model = s_.runtime().model();

    // The switch the taskbar strip uses to hide the dock; making it gives
    // the dock back to the user when an earlier run ended with it hidden.
    dock_ = std::make_unique<DockAutohideController>(
        s_.systemSettings, s_.defaults, s_.scheduler, [this, alive](std::string text) {
            if (alive.lock())
                s_.runtime().model().lastError.set(std::move(text));
        });
    if (s_.makeTaskbarStrip) {
        taskbarStrip_ = s_.makeTaskbarStrip(model, *dock_);
        taskbarStrip_->start();
    }

    pauseStateObserver_ = model.runtimePaused.subscribe([this, alive](bool paused) {
        if (paused && alive.lock())
            s_.scheduler.mainQueue()->async([this, alive] {
                if (alive.lock())
                    statusItems_->closeTrayPopover();
            });
    });

    dividerObserver_ = menuBarHiding_->length().subscribe([this, alive](double) {
        // Heard before the new length is stored.
        s_.scheduler.mainQueue()->async([this, alive] {
            if (alive.lock())
                statusItems_->setItemsTuckedAway(menuBarHiding_->tucksItemsAway());
        });
    });
    if (s_.defaults.boolValue(MenuBarHidingController::enabledKey).value_or(false))
        menuBarHiding_->install();
    else
        menuBarHiding_->remove();

    desktopIcons_->setUp();

    taskbarBlankClickObserver_ =
        s_.notificationCenter.addObserver(std::string(taskbarBlankClickedNotification), [this, alive] {
            s_.scheduler.mainQueue()->async([this, alive] {
                if (alive.lock())
                    statusItems_->closeTrayPopover();
            });
        });

    updates_ = std::make_unique<UpdateController>(s_.updater, s_.runtime());

    s_.runtime().showSettings();
}

bool VantrelApp::applicationShouldHandleReopen()
{
    s_.runtime().showSettings();
    return true;
}

void VantrelApp::applicationWillTerminate()
{
    s_.notificationCenter.post(applicationWillTerminateNotification);
    if (taskbarStrip_)
        taskbarStrip_->stop();
    // Puts back only what the application changed, so a dock it hid never
    // stays hidden, whatever the configuration says by now.
    if (dock_)
        dock_->restoreDock();
}

} // namespace tervalin::app
