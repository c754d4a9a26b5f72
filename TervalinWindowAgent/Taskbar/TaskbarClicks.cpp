// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Taskbar/TaskbarClicks.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Taskbar/WindowActivation.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <array>

namespace tervalin::window_agent {

using vantrel::core::TaskbarClickAction;
using vantrel::core::VantrelWindowRecord;

namespace {

// The names stand in the order of the enum's values, so a case added there needs its name at the
// same place here; at() throws for a value beyond the table.
std::string_view caseName(TaskbarClickAction action)
{
    static constexpr std::array<std::string_view, 5> names{"minimizeFocused", "minimizeAll", "raise", "restore",
                                                           "launch"};
    return names.at(static_cast<std::size_t>(action));
}

std::string flag(bool value) { return value ? "1" : "0"; }

} // namespace

// An item with two or more windows goes to activateTaskbarGroup() and is never minimised here. For
// the rest, one window is resolved, its state chooses the action, and carryOut() performs it. A
// success then updates recentlyMinimized_, which the next click on the same item reads.
bool TaskbarClicks::performTaskbarClick(const vantrel::core::TaskbarClickRequest& request)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.taskbar.enabled)
        return false;
    auto& inventory = controller_.inventory();
    const auto running = inventory.firstRunningApplication(request.bundleID);
    const auto key = taskbarItemKey(request.window, request.bundleID);

    auto windows = taskbarItemWindows(request.bundleID, request.window);
    if (windows.size() >= 2) {
        const bool activated = activateTaskbarGroup(std::move(windows));
        // The group has been brought up, so an earlier minimise must no longer colour the next
        // click.
        if (activated && key)
            recentlyMinimized_.erase(*key);
        return activated;
    }

    std::optional<VantrelWindowRecord> resolved;
    // The request's record may be out of date, so the window's current record comes first, then a
    // window of the same application. The request's own record is the last resort.
    if (request.window)
        resolved = controller_.currentRecord(*request.window);
    if (!resolved)
        resolved = representativeWindow(request.bundleID);
    if (!resolved)
        resolved = request.window;

    const bool hasWindow = resolved.has_value();
    // A window proves that its application runs, even when the lookup by bundle ID found none.
    const bool isRunning = hasWindow || running.has_value();
    const bool isMinimized = hasWindow && resolved->isMinimized;
    // A minimised window never counts as frontmost, even if its record is still flagged so.
    const bool isFrontmost = hasWindow && !resolved->isMinimized && resolved->isFrontmost;
    const bool recent = key && wasRecentlyMinimizedByTaskbar(*key);
    // An item minimised from the taskbar a moment ago counts as running and minimised whatever the
    // list says. The list can lag behind, and a quick second click should not be judged by the old
    // state.
    const auto action = vantrel::core::taskbarClickAction(isRunning || recent, isFrontmost, isMinimized || recent,
                                                          request.clickBehavior);
    vantrel::core::VantrelLogger::windowAgent().notice(
        "Taskbar click " + request.bundleID.value_or("?") + ": action=" + std::string(caseName(action)) +
        " running=" + flag(isRunning) + " window=" + flag(hasWindow) + " min=" + flag(isMinimized) +
        " front=" + flag(isFrontmost));

    const bool done = carryOut(action, request, resolved);
    // A failed action leaves the memory as it was, so an attempt to minimise that did nothing is
    // not taken for a minimise.
    if (done && key) {
        if (action == TaskbarClickAction::minimizeFocused || action == TaskbarClickAction::minimizeAll)
            recentlyMinimized_[*key] = controller_.backends().scheduler.uptime();
        else
            recentlyMinimized_.erase(*key);
    }
    return done;
}

// Performs the chosen action on the resolved window. Raise and restore fall back to launching the
// application when there is no window or it can't be brought up; the two minimising actions simply
// answer false.
bool TaskbarClicks::carryOut(TaskbarClickAction action, const vantrel::core::TaskbarClickRequest& request,
                             const std::optional<VantrelWindowRecord>& resolved)
{
    auto& activation = controller_.activation();
    auto launch = [&] { return activation.launchApplication(request.bundleID, {}); };
    switch (action) {
    case TaskbarClickAction::minimizeFocused: {
        if (!resolved || !controller_.currentConfig().windowsMode)
            return false;
        const auto window = controller_.axWindow(*resolved);
        // False as well when no accessibility element is found for the record.
        return window && controller_.accessibility().setMinimized(*window, true);
    }
    case TaskbarClickAction::minimizeAll:
        return resolved && controller_.inventory().minimizeAllWindows(resolved->processID);
    case TaskbarClickAction::raise:
        if (resolved && activation.raiseWindow(*resolved))
            return true;
        return launch();
    case TaskbarClickAction::restore:
        if (resolved && restore(*resolved))
            return true;
        return launch();
    case TaskbarClickAction::launch: return launch();
    }
    // Reached only by a value outside the enum's cases.
    return false;
}

// Also for a window the list still shows on screen within the 2 s of its
// taskbar minimise.
bool TaskbarClicks::restore(VantrelWindowRecord window)
{
    // Set on the parameter's own copy, so that bringForward() is told the window is minimised even
    // if its record says otherwise.
    window.isMinimized = true;
    // Any result but no counts as success here, whereas activateTaskbarGroup() accepts raised
    // alone.
    return controller_.activation().bringForward(window) != BroughtForward::no;
}

// The windows that one taskbar item stands for: those with its bundle ID or, if there are none or
// no ID is given, those of the process that owns the given window.
std::vector<VantrelWindowRecord> TaskbarClicks::taskbarItemWindows(const std::optional<std::string>& bundleID,
                                                                   const std::optional<VantrelWindowRecord>& window)
{
    const auto inventory = controller_.currentInventory(true);
    std::vector<VantrelWindowRecord> windows;
    if (bundleID) {
        std::copy_if(inventory.begin(), inventory.end(), std::back_inserter(windows),
                     [&](const VantrelWindowRecord& record) { return record.bundleID == bundleID; });
        if (!windows.empty())
            return windows;
    }
    if (!window)
        return {};
    std::copy_if(inventory.begin(), inventory.end(), std::back_inserter(windows),
                 [&](const VantrelWindowRecord& record) { return record.processID == window->processID; });
    return windows;
}

// Needs a list that is not empty; its caller passes two windows or more. With the group in front,
// each click steps to the next window; otherwise the window used last comes up.
bool TaskbarClicks::activateTaskbarGroup(std::vector<VantrelWindowRecord> windows)
{
    auto raised = [this](const VantrelWindowRecord& target) {
        return controller_.activation().bringForward(target) == BroughtForward::raised;
    };
    // Ordering by window ID gives the same sequence at every click, so repeated clicks go round
    // all the windows. The inventory's own order could change between clicks as windows are
    // raised.
    std::stable_sort(windows.begin(), windows.end(), [](const VantrelWindowRecord& a, const VantrelWindowRecord& b) {
        return a.windowID < b.windowID;
    });
    const auto& recent = controller_.inventory().mostRecentlyUsed();
    // The most recently used of a set: earliest in the memory; windows
    // outside it after all others; among equals the first in window order.
    auto mostRecent = [&](auto first, auto last) {
        // The position in the memory, or its length for a window not in it. With a memory of 30,
        // 10 and windows 10, 20, 30 the ranks are 1, 2 and 0, so 30 is chosen.
        auto rank = [&](const VantrelWindowRecord& record) {
            return std::find(recent.begin(), recent.end(), record.windowID) - recent.begin();
        };
        return std::min_element(first, last, [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    };

    const bool inFront = std::any_of(windows.begin(), windows.end(),
                                     [](const VantrelWindowRecord& record) { return record.isFrontmost; });
    if (inFront) {
        // Step on from the focused window, else from the most recent one.
        auto start = windows.end();
        if (const auto focused = controller_.accessibility().focusedWindow()) {
            // The focused window may belong to another application; start is then the end again
            // and the most recent window takes its place.
            start = std::find_if(windows.begin(), windows.end(),
                                 [&](const VantrelWindowRecord& record) { return record.windowID == focused->windowID; });
        }
        if (start == windows.end())
            start = mostRecent(windows.begin(), windows.end());
        // start is a real element here, so stepping past it is valid. With windows 10, 20 and 30,
        // focus on 20 raises 30, and focus on 30 wraps round to 10.
        return raised(std::next(start) == windows.end() ? windows.front() : *std::next(start));
    }
    std::vector<VantrelWindowRecord> shown;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(shown),
                 [](const VantrelWindowRecord& record) { return !record.isMinimized; });
    // With every window minimised, the one with the lowest ID is brought back, without regard to
    // recent use.
    if (shown.empty())
        return raised(windows.front());
    // Minimised windows are left out of this choice, even if one of them was used last.
    return raised(*mostRecent(shown.begin(), shown.end()));
}

// Chooses one window to speak for the application: the frontmost one on screen, else the first not
// minimised, else the first of all. Nothing is returned without a bundle ID or when the
// application has no window listed.
std::optional<VantrelWindowRecord> TaskbarClicks::representativeWindow(const std::optional<std::string>& bundleID)
{
    if (!bundleID)
        return std::nullopt;
    std::vector<VantrelWindowRecord> entries;
    for (auto& record : controller_.currentInventory(true)) {
        if (record.bundleID == bundleID)
            entries.push_back(std::move(record));
    }
    auto pick = [&](auto predicate) { return std::find_if(entries.begin(), entries.end(), predicate); };
    auto found = pick([](const VantrelWindowRecord& record) { return record.isFrontmost && !record.isMinimized; });
    if (found == entries.end())
        found = pick([](const VantrelWindowRecord& record) { return !record.isMinimized; });
    if (found == entries.end())
        found = entries.begin();
    if (found == entries.end())
        return std::nullopt;
    return *found;
}

// The bundle ID comes first, so all processes of an application share one entry; the process ID
// serves only without it. The prefixes keep the two kinds apart, as in pid:4242.
std::optional<std::string> TaskbarClicks::taskbarItemKey(const std::optional<VantrelWindowRecord>& window,
                                                         const std::optional<std::string>& bundleID)
{
    if (bundleID)
        return "bundle:" + *bundleID;
    if (window)
        return "pid:" + std::to_string(window->processID);
    return std::nullopt;
}

bool TaskbarClicks::wasRecentlyMinimizedByTaskbar(const std::string& key)
{
    const auto now = controller_.backends().scheduler.uptime();
    // Old entries are cleared at each lookup, so the map needs no timer of its own. With a memory
    // of 2 s, a minimise at 10.0 still counts at 11.9 and is gone at 12.0.
    std::erase_if(recentlyMinimized_, [&](const auto& entry) { return now - entry.second >= recentMinimizeMemory; });
    return recentlyMinimized_.count(key) != 0;
}

} // namespace tervalin::window_agent
