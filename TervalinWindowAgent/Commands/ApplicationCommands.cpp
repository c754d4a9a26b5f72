// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Commands/ApplicationCommands.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Input/InputEventFlags.h"

namespace tervalin::window_agent {

using vantrel::core::TaskbarAppCommand;

// Resolves a taskbar request to one running application and acts on it through Accessibility, its
// menu bar, a posted key chord or the desktop's application calls. Commands and menu listings both
// start from targetOf, which tells "not running" (no application, not refused) from "running but
// off limits" (no application, refused); only the first may lead to a launch. The taskbar entry
// points check Windows mode and the taskbar setting before anything else. Closing takes another
// route: it works from a window record, not from a resolved application.
ApplicationCommands::Target ApplicationCommands::targetOf(const std::optional<std::string>& bundleID,
                                                          const std::optional<vantrel::core::VantrelWindowRecord>& window)
{
    auto& inventory = controller_.inventory();
    Target target;
    target.bundleID = bundleID ? bundleID : (window ? window->bundleID : std::nullopt);
    target.application = inventory.firstRunningApplication(target.bundleID);
    if (!target.application && window)
        target.application = inventory.runningApplication(window->processID);
    if (target.application && !inventory.isListableApplication(*target.application)) {
        target.application.reset();
        target.refused = true;
    }
    return target;
}

bool ApplicationCommands::closeTaskbarWindow(const vantrel::core::TaskbarWindowRequest& request)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.taskbar.enabled)
        return false;
    // The inventory's present record is preferred; the one in the request, which may be older,
    // serves only when there is none.
    return closeWindow(controller_.currentRecord(request.window).value_or(request.window));
}

bool ApplicationCommands::closeWindow(const vantrel::core::VantrelWindowRecord& record)
{
    // Asked again here because closeWindow is public and can be reached without the taskbar check
    // above.
    if (!controller_.currentConfig().windowsMode)
        return false;
    // Never the application's focused window in its place: the asked one
    // may have gone, and closing another could lose the user's work.
    const auto window = controller_.axWindow(record);
    if (!window)
        return false;
    auto& access = controller_.accessibility();
    const auto button = access.element(*window, platform::AccessibilityAttribute::closeButton);
    // True means the application took the press, not that the window is gone. A window whose close
    // button cannot be read gives false.
    return button && access.perform(*button, platform::AccessibilityAction::press);
}

bool ApplicationCommands::performTaskbarAppCommand(const vantrel::core::TaskbarAppCommandRequest& request)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.taskbar.enabled)
        return false;
    const auto target = targetOf(request.bundleID, request.window);
    // Must come before the switch: a refused target has no application but may keep its bundle
    // identifier, so the cases below would take it for one that is not running and launch it.
    if (target.refused)
        return false;
    const auto& application = target.application;
    auto& activation = controller_.activation();
    auto& applications = controller_.backends().applications;

    switch (request.command) {
    case TaskbarAppCommand::newWindow:
        if (!application)
            return activation.launchApplication(target.bundleID, {});
        return openWindow(application->processIdentifier, newWindowMenuTitles(), newWindowChord);
    case TaskbarAppCommand::newPrivateWindow: {
        if (!application) {
            // With a bundle identifier containing "firefox" this launches with "-private-window".
            // An unrecognised one yields no arguments, and then, as after a failed launch with
            // arguments, a plain launch follows.
            auto arguments = privateWindowLaunchArguments(target.bundleID);
            if (!arguments.empty() && activation.launchApplication(target.bundleID, std::move(arguments)))
                return true;
            return activation.launchApplication(target.bundleID, {});
        }
        return openWindow(application->processIdentifier, privateWindowMenuTitles(target.bundleID),
                          privateWindowChord(target.bundleID));
    }
    case TaskbarAppCommand::openClipboardPath:
        // The application carries this one out itself.
        return false;
    case TaskbarAppCommand::showAllWindows:
        if (!application)
            return activation.launchApplication(target.bundleID, {});
        // The result of activation does not count: success is what showAllWindows reports, that
        // the application has a window.
        applications.activate(application->processIdentifier);
        return showAllWindows(application->processIdentifier);
    case TaskbarAppCommand::minimizeAll: {
        // Needs only a process, so the window's own process serves when no running application was
        // found. Refused targets have already returned above.
        std::optional<pid_t> pid;
        if (application)
            pid = application->processIdentifier;
        else if (request.window)
            pid = request.window->processID;
        return pid && controller_.inventory().minimizeAllWindows(*pid);
    }
    case TaskbarAppCommand::hide: return application && applications.hide(application->processIdentifier);
    case TaskbarAppCommand::quit: return application && applications.terminate(*application);
    case TaskbarAppCommand::menuItem:
        // There is no launch here, unlike for new windows: a menu path can only be pressed in an
        // application that already runs.
        if (!application || !request.menuPath || request.menuPath->empty())
            return false;
        applications.activate(application->processIdentifier);
        controller_.backends().pause(activationPause);
        return menus_.pressMenuPath(application->processIdentifier, *request.menuPath);
    }
    return false;
}

std::vector<vantrel::core::TaskbarAppMenuAction> ApplicationCommands::taskbarAppMenuActions(
    const vantrel::core::TaskbarAppMenuRequest& request)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.taskbar.enabled)
        return {};
    const auto target = targetOf(request.bundleID, request.window);
    // Covers both a refused application and one that is not running; asking for a menu never
    // launches anything.
    if (!target.application)
        return {};
    return menus_.menuActions(target.application->processIdentifier);
}

bool ApplicationCommands::showAllWindows(pid_t processIdentifier)
{
    auto& access = controller_.accessibility();
    const auto windows = access.windows(access.applicationElement(processIdentifier));
    // A list that cannot be read and an empty one both end in false, but only the first stops
    // here.
    if (!windows)
        return false;
    for (const auto& window : *windows) {
        // The result is left aside so that one window that will not restore does not keep the
        // others minimised.
        if (access.minimized(window))
            access.setMinimized(window, false);
    }
    return !windows->empty();
}

bool ApplicationCommands::openWindow(pid_t processIdentifier, const std::vector<std::string>& menuTitles,
                                     KeyChord chord)
{
    // Activation has to precede the chord as well as the menu: postChord names no process, so the
    // keys go to whichever application is in front.
    controller_.backends().applications.activate(processIdentifier);
    controller_.backends().pause(activationPause);
    // A pressed item ends the matter; posting the chord too could open a second window.
    if (menus_.pressMenuItem(processIdentifier, menuTitles))
        return true;
    return postChord(chord);
}

// Posted blindly to the application now in front; the modifier is Control,
// which applications on this desktop take for their window commands.
bool ApplicationCommands::postChord(KeyChord chord)
{
    auto& input = controller_.backends().input;
    auto down = input.createKeyboardEvent(platform::EventSourceStateID::privateState, chord.keyCode, true);
    auto up = input.createKeyboardEvent(platform::EventSourceStateID::privateState, chord.keyCode, false);
    // Both events must exist before either is posted, so that a key press is never sent without
    // its release.
    if (!down || !up)
        return false;
    // newWindowChord gives Control alone; the chords from privateWindowChord have shift set and
    // give Control and Shift together.
    const auto flags = platform::InputEventFlags::control | (chord.shift ? platform::InputEventFlags::shift : 0);
    down->setFlags(flags);
    up->setFlags(flags);
    input.post(*down);
    input.post(*up);
    return true;
}

} // namespace tervalin::window_agent
