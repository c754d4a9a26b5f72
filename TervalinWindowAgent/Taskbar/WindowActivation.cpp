// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

using vantrel::core::VantrelLogger;
using vantrel::core::VantrelWindowRecord;

bool WindowActivation::raiseWindow(const VantrelWindowRecord& record)
{
    if (!controller_.currentConfig().windowsMode)
        return false;
    auto& inventory = controller_.inventory();
    const auto application = inventory.runningApplication(record.processID);
    if (!application || !inventory.isListableApplication(*application))
        return false;
    // Activation comes before the window lookup, so a later return of false can still leave the
    // application activated.
    controller_.backends().applications.activate(record.processID);

    auto& access = controller_.accessibility();
    auto found = controller_.axWindow(record);
    if (!found)
        found = access.focusedWindowFallback(record);
    if (found) {
        // The outcome of the raise is not checked; true means that a window was found and asked to
        // come forward.
        access.perform(*found, platform::AccessibilityAction::raise);
        inventory.noteMostRecentlyUsed(record.windowID);
        return true;
    }

    const auto bundle = record.bundleID.value_or("?");
    // A list that could not be read counts as empty, so both cases end in the caller's reopening
    // path.
    const auto windows =
        access.windows(access.applicationElement(record.processID, fallbackMessagingTimeout)).value_or(
            std::vector<platform::AccessibilityElement>{});
    if (windows.empty()) {
        VantrelLogger::windowAgent().notice("Taskbar raise: " + bundle + " has no window the accessibility bus knows; reopening");
        return false;
    }
    auto chosen = std::find_if(windows.begin(), windows.end(),
                               [&](const platform::AccessibilityElement& window) { return !access.minimized(window); });
    // With a minimised A and an open B, B is chosen; with both minimised, A is chosen and restored
    // below.
    if (chosen == windows.end())
        chosen = windows.begin();
    if (access.minimized(*chosen))
        access.setMinimized(*chosen, false);
    access.perform(*chosen, platform::AccessibilityAction::raise);
    VantrelLogger::windowAgent().notice("Taskbar raise: " + bundle + " via app-window fallback (" +
                                        std::to_string(windows.size()) + " window(s))");
    inventory.noteMostRecentlyUsed(record.windowID);
    return true;
}

BroughtForward WindowActivation::bringForward(const VantrelWindowRecord& record)
{
    if (!controller_.currentConfig().windowsMode)
        return BroughtForward::no;
    if (record.isMinimized) {
        const auto window = controller_.axWindow(record);
        // Stops here because the fallbacks in raiseWindow() could bring another window of the
        // application forward instead.
        if (!window || !controller_.accessibility().setMinimized(*window, false))
            return BroughtForward::no;
    }
    if (raiseWindow(record))
        return BroughtForward::raised;
    return record.isMinimized ? BroughtForward::restoredOnly : BroughtForward::no;
}

bool WindowActivation::launchApplication(const std::optional<std::string>& bundleID, std::vector<std::string> arguments)
{
    if (!bundleID)
        return false;
    auto& launcher = controller_.backends().launcher;
    const auto application = launcher.applicationWithBundleIdentifier(*bundleID);
    if (!application)
        return false;
    // The callback captures nothing of this object, so it may run after the object has gone.
    launcher.openApplication(*application, std::move(arguments), [](std::optional<std::string> error) {
        if (error)
            VantrelLogger::windowAgent().error("Launch failed: " + *error);
    });
    return true;
}

std::optional<VantrelWindowRecord> WindowActivation::currentRecord(const VantrelWindowRecord& record)
{
    for (auto& entry : controller_.currentInventory(true)) {
        if (entry.windowID == record.windowID && entry.processID == record.processID)
            return std::move(entry);
    }
    return std::nullopt;
}

std::optional<VantrelWindowRecord> WindowActivation::currentOrSentRecord(const VantrelWindowRecord& record)
{
    if (auto current = currentRecord(record))
        return current;
    const auto application = controller_.inventory().runningApplication(record.processID);
    if (!application)
        return std::nullopt;
    // Guards against a process number that now belongs to another application. Without a bundle
    // identifier the names are compared, and a missing name counts as empty.
    const bool sameApplication = record.bundleID ? application->bundleIdentifier == record.bundleID
                                                 : application->localizedName.value_or("") == record.appName;
    if (!sameApplication)
        return std::nullopt;
    return record;
}

} // namespace tervalin::window_agent
