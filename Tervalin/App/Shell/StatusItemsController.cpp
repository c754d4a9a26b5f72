// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/StatusItemsController.h"

#include "Tervalin/App/Shell/ShellTexts.h"
#include "Tervalin/App/VantrelRuntime.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <exception>
#include <string>

namespace tervalin::app {

using platform::MenuItem;

namespace {

// Puts the application's items in the system tray and answers their clicks: a tray item, an
// optional clock and a screenshot item. Clicks on the tray item and the clock meet in
// handleTrayClick, which pops up a menu or toggles the popover; the screenshot menu's features run
// through startFeature, which starts the runtime first. The items share tuckedAway_, which
// updateVisibility applies to those that exist. hasTray_ follows the desktop's tray and decides
// whether startButtonMenu offers the tray menu instead.
constexpr const char* trayToolTip = "Tervalin Tray";
constexpr const char* screenshotToolTip = "Screenshot options (right-click to capture a region)";

// A menu's shortcut named as every chord: a menu's command modifier is
// Control here and its control modifier the Super key.
std::string shortcutText(const std::string& key, platform::KeyModifiers modifiers)
{
    // A command without a key has no shortcut text, whatever its modifiers. The return also keeps
    // key[0] below away from an empty string.
    if (key.empty())
        return {};
    using vantrel::core::KeyboardModifiers;
    KeyboardModifiers held;
    if (modifiers & platform::commandModifier)
        held.insert(KeyboardModifiers::control());
    if (modifiers & platform::optionModifier)
        held.insert(KeyboardModifiers::option());
    if (modifiers & platform::shiftModifier)
        held.insert(KeyboardModifiers::shift());
    if (modifiers & platform::controlModifier)
        held.insert(KeyboardModifiers::command());
    std::vector<std::string> caps = vantrel::core::displayKeys(held);
    // The key's cap follows those of the modifiers. Only the first character counts, in upper
    // case: "q" with commandModifier gives the cap of control() and then "Q". A space would be an
    // invisible cap, so it takes the space key's display name. The cast to unsigned char is needed
    // because std::toupper is undefined for negative values other than EOF.
    caps.push_back(key == " " ? vantrel::core::displayKey(vantrel::core::KeyCode::space)
                              : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))));
    return vantrel::core::chordText(caps);
}

MenuItem command(std::string title, std::string key, platform::KeyModifiers modifiers, std::function<void()> action)
{
    MenuItem item;
    item.title = std::move(title);
    // Must come before the next line, which moves `key` away.
    item.shortcutText = shortcutText(key, modifiers);
    item.keyEquivalent = std::move(key);
    item.modifiers = modifiers;
    item.action = std::move(action);
    return item;
}

} // namespace

StatusItemsController::StatusItemsController(Dependencies dependencies) : d_(std::move(dependencies)) {}

StatusItemsController::~StatusItemsController() = default;

// Builds new menus on each call, which is what lets trayItemMenu move the items out of them.
std::vector<platform::Menu> StatusItemsController::mainMenus()
{
    using platform::commandModifier;
    platform::Menu first{"Tervalin",
                         {command("Settings", ",", commandModifier, lifetime_.guard([this] { openSettings(); })),
                          command("Keyboard Shortcuts…", "/", commandModifier,
                                  lifetime_.guard([this] { showKeyboardShortcuts(); })),
                          command("How Tervalin Is Updated…", "", platform::noModifier, lifetime_.guard([this] {
                                      // The callback is optional; without it the command stays in
                                      // the menu and does nothing.
                                      if (d_.checkForUpdates)
                                          d_.checkForUpdates();
                                  })),
                          MenuItem::separator(),
                          command("Quit Tervalin", "q", commandModifier, lifetime_.guard([this] { quit(); }))}};
    platform::Menu second{"Tervalin",
                          {command("Open Launcher", " ", platform::controlModifier | platform::optionModifier,
                                   lifetime_.guard([this] { openLauncher(); }))}};
    return {std::move(first), std::move(second)};
}

void StatusItemsController::buildMainMenu() { d_.presence.setMainMenu(mainMenus()); }

platform::Menu StatusItemsController::trayItemMenu()
{
    // The main menu shows in the application's windows only; its commands
    // are here too, so that those without a key (How Tervalin Is Updated…) can be
    // reached while no window is open.
    platform::Menu menu{"Tervalin", {}};
    for (platform::Menu& submenu : mainMenus()) {
        // Puts a separator between the groups but none at the top: five entries from the first
        // menu (its own separator included), one separator and one entry from the second make
        // seven.
        if (!menu.items.empty())
            menu.items.push_back(MenuItem::separator());
        for (MenuItem& item : submenu.items)
            menu.items.push_back(std::move(item));
    }
    return menu;
}

void StatusItemsController::installTrayStatusItem()
{
    statusItem_ = d_.statusBar.addItem(platform::StatusItemLength::square);
    // Hidden before it has a picture: an item tucked away never shows.
    statusItem_->setVisible(!tuckedAway_);
    statusItem_->setImage(d_.trayIcon);
    statusItem_->setToolTip(trayToolTip);
    statusItem_->setClickHandler(lifetime_.guard(
        [this](const platform::StatusItemClick& click) { handleTrayClick(*statusItem_, click); }));
    trayAvailabilityObserver_ = d_.statusBar.observeAvailability(
        lifetime_.guard([this](bool available) { trayAvailabilityChanged(available); }));
    // Takes the present state through the same path as later changes. A value that hasTray_
    // already holds is dropped there, so a repeated report does no harm.
    trayAvailabilityChanged(d_.statusBar.isAvailable());
}

void StatusItemsController::installTrayClockItem()
{
    configureTrayClockItem();
    // updateVisibility runs as well because the same configuration holds the screenshot switch,
    // which decides whether the screenshot item shows.
    statusConfigurationObserver_ = d_.runtime().model().config.subscribe([this](const vantrel::core::VantrelConfig&) {
        configureTrayClockItem();
        updateVisibility();
    });
}

void StatusItemsController::trayAvailabilityChanged(bool available)
{
    if (available == hasTray_)
        return;
    hasTray_ = available;
    if (available) {
        vantrel::core::VantrelLogger::app().notice("A system tray is there again: Tervalin's items are back in it.");
        return;
    }
    vantrel::core::VantrelLogger::app().notice(noTrayLogLine);
    // The log line above is written at each loss of the tray, the notice only until this flag is
    // stored. A missing value counts as not shown yet.
    if (d_.defaults.boolValue(noTrayNoticeShownKey).value_or(false))
        return;
    // A failure to store the flag is logged and goes no further, so the user still gets the
    // notice; it can then appear again at a later loss of the tray.
    try {
        d_.defaults.set(std::string(noTrayNoticeShownKey), true);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not keep that the tray notice was shown: ")
                                                  + error.what());
    }
    d_.alerts.showNotice(noTrayNotice(), {});
}

// Offers the tray item's menu only while there is no tray to hold that item; otherwise the caller
// gets nullopt.
std::optional<platform::Menu> StatusItemsController::startButtonMenu()
{
    if (hasTray_)
        return std::nullopt;
    return trayItemMenu();
}

void StatusItemsController::handleTrayClick(const platform::StatusItem& sender, const platform::StatusItemClick& click)
{
    // Serves both the tray item and the clock. The menu always pops up from statusItem_, so that
    // item must be installed before either can be clicked, while the popover is placed at the item
    // that was clicked. The popover is closed first so that it does not stay open beside the menu.
    if (click.button == platform::MouseButton::right) {
        closeTrayPopover();
        statusItem_->popUpMenu(trayItemMenu());
        return;
    }
    toggleTrayPopover(sender);
}

// Runs at installation and again on each configuration change, so it has to leave an existing item
// and a running timer as they are.
void StatusItemsController::configureTrayClockItem()
{
    // The item and its timer go together; switching the clock on again builds both anew.
    if (!d_.runtime().model().config.get().tray.clockFlyout) {
        trayClockStatusItem_.reset();
        trayClockTimer_.cancel();
        return;
    }
    if (!trayClockStatusItem_) {
        trayClockStatusItem_ = d_.statusBar.addItem(platform::StatusItemLength::variable);
        trayClockStatusItem_->setToolTip(trayToolTip);
        trayClockStatusItem_->setClickHandler(
            lifetime_.guard([this](const platform::StatusItemClick& click) {
                if (trayClockStatusItem_)
                    handleTrayClick(*trayClockStatusItem_, click);
            }));
        // The clock may be switched on while the items are tucked away, so a new item takes over
        // the present state at once.
        updateVisibility();
    }
    // Sets the title now, as the timer's first tick comes only later.
    updateTrayClockTitle();
    // Without this check, each unrelated configuration change would restart the interval.
    if (!trayClockTimer_.isActive())
        trayClockTimer_ = d_.scheduler.scheduleRepeating(d_.scheduler.mainQueue(), clockInterval,
                                                         lifetime_.guard([this] { updateTrayClockTitle(); }));
}

void StatusItemsController::updateTrayClockTitle()
{
    if (!trayClockStatusItem_)
        return;
    // The time comes from the scheduler's clock, the same object that runs the timer. The locale
    // is read again at each update.
    const std::time_t now = platform::WallClock::to_time_t(d_.scheduler.now());
    std::tm local{};
    localtime_r(&now, &local);
    trayClockStatusItem_->setTitle(trayClockTitle(local, userTimeLocaleName()));
}

void StatusItemsController::installScreenshotStatusItem()
{
    screenshotStatusItem_ = d_.statusBar.addItem(platform::StatusItemLength::square);
    // Comes before the image, so that an item that is tucked away or switched off is hidden before
    // it has a picture.
    updateVisibility();
    screenshotStatusItem_->setImage({.symbolName = "camera.viewfinder", .file = {}, .isTemplate = true});
    screenshotStatusItem_->setToolTip(screenshotToolTip);
    screenshotStatusItem_->setClickHandler(
        lifetime_.guard([this](const platform::StatusItemClick& click) { handleScreenshotItemClick(click); }));
}

// May be called before the items are installed: each one reads tuckedAway_ when it is made.
// Repeating the same value does nothing.
void StatusItemsController::setItemsTuckedAway(bool tucked)
{
    if (tucked == tuckedAway_)
        return;
    tuckedAway_ = tucked;
    updateVisibility();
}

void StatusItemsController::updateVisibility()
{
    // The screenshot item is hidden, never removed, while screenshots are
    // off.
    if (statusItem_)
        statusItem_->setVisible(!tuckedAway_);
    // The clock is absent while it is switched off, and this can run before the other items are
    // made, hence a check for each pointer.
    if (trayClockStatusItem_)
        trayClockStatusItem_->setVisible(!tuckedAway_);
    if (screenshotStatusItem_)
        screenshotStatusItem_->setVisible(d_.runtime().model().config.get().screenshot.enabled && !tuckedAway_);
}

void StatusItemsController::closeTrayPopover()
{
    if (d_.trayPopover.isShown())
        d_.trayPopover.close();
}

void StatusItemsController::openSettings()
{
    closeTrayPopover();
    d_.runtime().showSettings();
}

void StatusItemsController::openScreenshotSettings()
{
    closeTrayPopover();
    d_.runtime().showSettings(SettingsSection::screenshots);
}

void StatusItemsController::openLauncher()
{
    closeTrayPopover();
    VantrelRuntime& runtime = d_.runtime();
    // There are three outcomes: in Windows mode with a launcher, it is toggled; in Windows mode
    // without one, a line is logged and Settings opens; outside Windows mode, Settings opens
    // without a log line.
    if (runtime.model().isWindowsModeActive() && d_.features.toggleLauncher) {
        d_.features.toggleLauncher();
        return;
    }
    if (runtime.model().isWindowsModeActive())
        vantrel::core::VantrelLogger::app().notice("The launcher is not available yet; showing Settings instead");
    runtime.showSettings();
}

void StatusItemsController::quit()
{
    if (d_.terminate)
        d_.terminate();
}

void StatusItemsController::showKeyboardShortcuts()
{
    d_.presence.activate();
    // The result is the index of the pressed button, and 0 is "Open Settings", the first in
    // keyboardShortcutsAlert. Changing the order there changes what this does.
    if (d_.alerts.runModal(keyboardShortcutsAlert()) == 0)
        d_.runtime().showSettings();
}

void StatusItemsController::toggleTrayPopover(const platform::StatusItem& sender)
{
    TrayPopover& popover = d_.trayPopover;
    if (popover.isShown()) {
        popover.close();
        return;
    }
    // The click that closed it from outside reaches the item next.
    if (popover.wasDismissedWithin(dismissalEcho))
        return;
    VantrelRuntime& runtime = d_.runtime();
    // Runs at each opening, and again before a capture, so start() has to bear repeated calls.
    runtime.start();

    const std::optional<platform::ScreenRect> anchor = sender.frame();
    std::optional<double> itemScreenHeight;
    if (anchor) {
        if (const auto screen = d_.screens.screenContaining(*anchor))
            itemScreenHeight = screen->visibleFrame.height;
    }
    std::optional<double> mainHeight;
    if (const auto screen = d_.screens.mainScreen())
        mainHeight = screen->visibleFrame.height;
    // The item's own screen wins over the main one. A free height of 800 gives 714; 1080 would
    // give 994 and is held to 760.
    const double height = trayPopoverHeight(itemScreenHeight, mainHeight);

    TrayFlyoutActions actions;
    actions.openSettings = lifetime_.guard([this] { openSettings(); });
    actions.openTraySettings = lifetime_.guard([this] {
        closeTrayPopover();
        d_.runtime().showSettings(SettingsSection::tray);
    });
    actions.openLauncher = lifetime_.guard([this] { openLauncher(); });
    // An action left empty tells the flyout that the application does not have it, so the feature
    // is tested here and not when the action runs.
    if (d_.features.captureRegion) {
        actions.captureScreenshot = lifetime_.guard([this] {
            closeTrayPopover();
            d_.runtime().start();
            // The popover is already closed at this point; the delay gives it time to leave the
            // screen before the capture begins. The deferred call has a guard of its own because
            // it runs after the outer one has returned.
            d_.scheduler.mainQueue()->asyncAfter(captureDelay, lifetime_.guard([this] { d_.features.captureRegion(); }));
        });
    }
    if (d_.features.showTaskManager) {
        actions.openTaskManager = lifetime_.guard([this] {
            closeTrayPopover();
            d_.features.showTaskManager();
        });
    }
    actions.quit = lifetime_.guard([this] { quit(); });
    // The flyout may ask for 200 to 900, a wider range than the opening height has. Differences of
    // up to 0.5 are ignored, so rounding does not cause a chain of resizes: at 600, a wish for
    // 600.4 changes nothing, 601 resizes, and 1200 becomes 900.
    actions.heightChange = lifetime_.guard([this](double wanted) {
        const double clamped = std::clamp(wanted, 200.0, 900.0);
        if (std::abs(d_.trayPopover.contentHeight() - clamped) > 0.5)
            d_.trayPopover.setContentSize(popoverWidth, clamped);
    });
    popover.show(anchor, popoverWidth, height, std::move(actions));
}

void StatusItemsController::handleScreenshotItemClick(const platform::StatusItemClick& click)
{
    // Any one of the two signs is enough: the right button, or another button with controlModifier
    // held. Such a click captures a region at once, without the menu.
    const bool controlClicked =
        click.button == platform::MouseButton::right || (click.modifiers & platform::controlModifier) != 0;
    if (controlClicked) {
        captureRegion();
        return;
    }
    if (screenshotStatusItem_)
        screenshotStatusItem_->popUpMenu(screenshotMenu());
}

void StatusItemsController::startFeature(const std::function<void()>& feature, std::string_view name)
{
    // The runtime starts before the feature because the captures work on its model. This happens
    // even when the feature is missing and only a log line follows.
    d_.runtime().start();
    if (feature)
        feature();
    else
        vantrel::core::VantrelLogger::app().notice(std::string(name) + " is not available yet");
}

void StatusItemsController::captureRegion() { startFeature(d_.features.captureRegion, "Capture Region"); }

MenuItem StatusItemsController::featureItem(std::string title, const std::function<void()>& feature,
                                            std::string symbol, bool enabled)
{
    MenuItem item;
    // The closure copies the title, so this line must stay ahead of the move below. It also holds
    // its own copy of the feature.
    item.action = lifetime_.guard([this, feature, title] { startFeature(feature, title); });
    item.title = std::move(title);
    item.symbolName = std::move(symbol);
    // A missing feature disables the item even when the caller passes true for `enabled`.
    item.enabled = enabled && static_cast<bool>(feature);
    return item;
}

platform::Menu StatusItemsController::screenshotMenu()
{
    const ShellFeatures& f = d_.features;
    // The menu is built at each click, so these answers are current. A query that is not provided
    // counts as false, or as 0 for the history; a count of 0 only drops the number from the title
    // and does not disable the item.
    const bool hasLastRegion = f.hasLastRegion && f.hasLastRegion();
    const bool hasLastScreenshot = f.hasLastScreenshot && f.hasLastScreenshot();
    const int historyCount = f.screenshotHistoryCount ? f.screenshotHistoryCount() : 0;
    MenuItem settings;
    settings.title = "Screenshot Settings…";
    settings.symbolName = "gearshape";
    settings.action = lifetime_.guard([this] { openScreenshotSettings(); });
    return {"Screenshot",
            {featureItem("Capture Region", f.captureRegion, "selection.pin.in.out"),
             featureItem("Capture Last Region", f.captureLastRegion, "arrow.clockwise.square", hasLastRegion),
             featureItem("Capture Window", f.captureWindow, "macwindow"),
             featureItem("Capture Full Screen", f.captureFullScreen, "rectangle.inset.filled"),
             featureItem("Capture Scrolling…", f.captureScrolling, "scroll"),
             featureItem("Record Screen…", f.startRecording, "record.circle"),
             featureItem("Timed Capture…", f.startTimedCapture, "timer"),
             MenuItem::separator(),
             featureItem("Edit Last Screenshot", f.reopenLastScreenshot, "pencil.tip.crop.circle", hasLastScreenshot),
             featureItem(screenshotHistoryTitle(historyCount), f.showScreenshotHistory, "clock.arrow.circlepath"),
             MenuItem::separator(),
             std::move(settings)}};
}

} // namespace tervalin::app
