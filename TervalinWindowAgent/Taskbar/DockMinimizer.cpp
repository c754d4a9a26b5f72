// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Taskbar/DockMinimizer.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace tervalin::window_agent {

namespace {

// What the log calls an attempt that failed.
constexpr const char* reminimizeName = "Reminimize";

} // namespace

// One re-minimise request, from its arrival to its answer; touched only by
// its own attempts, one at a time.
struct DockMinimizer::Reminimize {
    // The controller's action generation when the request arrived; once it differs, the next
    // attempt answers false and stops.
    std::uint64_t generation = 0;
    std::string bundleID;
    // A set, so a title sent twice counts once.
    std::set<std::string> wanted;
    // Titles added by the attempts so far. They stay here when the application restores the window
    // again, and only wanted titles get in.
    std::set<std::string> minimized;
    // On the scheduler's uptime scale, counted from the arrival of the request and not from the
    // first attempt.
    platform::Duration deadline{};
    // Called once, by the attempt that ends the request; no attempt is posted after it.
    vantrel::ipc::BoolReply reply;
};

bool DockMinimizer::dockMinimize(const vantrel::core::TaskbarClickRequest& request)
{
    const auto config = controller_.currentConfig();
    if (!config.windowsMode || !config.dock.clickToMinimize)
        return false;
    const auto application = controller_.inventory().firstRunningApplication(request.bundleID);
    if (!application)
        return false;
    // Any behaviour other than minimizeAll touches the focused window only.
    return minimizeApplicationWindows(application->processIdentifier,
                                      request.clickBehavior != vantrel::core::TaskbarClickBehavior::minimizeAll);
}

bool DockMinimizer::minimizeApplicationWindows(pid_t processIdentifier, bool focusedOnly)
{
    // Checked here too, since this method can be called without going through dockMinimize().
    if (!controller_.currentConfig().windowsMode)
        return false;
    auto& inventory = controller_.inventory();
    const auto application = inventory.runningApplication(processIdentifier);
    if (!application || !inventory.isListableApplication(*application))
        return false;
    if (!focusedOnly)
        return minimizeShownWindows(processIdentifier);
    auto& access = controller_.accessibility();
    // The focused window is asked of this application's own element, so the application need not
    // be the one in front.
    const auto window =
        access.element(access.applicationElement(processIdentifier), platform::AccessibilityAttribute::focusedWindow);
    // A focused window that is already minimised gives false, since this call changes nothing.
    if (!window || access.minimized(*window))
        return false;
    return access.setMinimized(*window, true);
}

// Windows minimised already are passed over: a click that finds nothing to
// minimise says so.
bool DockMinimizer::minimizeShownWindows(pid_t processIdentifier)
{
    auto& access = controller_.accessibility();
    const auto windows = access.windows(access.applicationElement(processIdentifier));
    if (!windows)
        return false;
    bool minimized = false;
    for (const auto& window : *windows) {
        // setMinimized() stands left of the || on purpose: the other way round, the first success
        // would short-circuit it and leave the remaining windows open.
        if (!access.minimized(window))
            minimized = access.setMinimized(window, true) || minimized;
    }
    return minimized;
}

// Only prepares the shared state and posts the first attempt; the windows are touched on the
// Accessibility queue. Each posted attempt holds the state, which keeps it alive until the reply.
void DockMinimizer::reminimizeWindows(const vantrel::core::ReminimizeWindowsRequest& request,
                                      vantrel::ipc::BoolReply reply)
{
    auto state = std::make_shared<Reminimize>();
    // Taken before posting, so a change of generation while the first attempt waits in the queue
    // also ends the request.
    state->generation = controller_.actionGeneration();
    state->bundleID = request.bundleID;
    state->wanted = std::set<std::string>(request.titles.begin(), request.titles.end());
    if (state->wanted.empty()) {
        reply(true);
        return;
    }
    state->deadline = controller_.backends().scheduler.uptime() + reminimizeSpan;
    state->reply = std::move(reply);
    controller_.postToAccessibilityQueue(reminimizeName, [this, state] { reminimizeAttempt(state); });
}

// One pass over the application's windows, which then either answers or posts the next pass. An
// application that is not running or not listable does not end the request: it may appear before
// the deadline.
void DockMinimizer::reminimizeAttempt(const std::shared_ptr<Reminimize>& state)
{
    if (controller_.actionGeneration() != state->generation || !controller_.currentConfig().windowsMode) {
        state->reply(false);
        return;
    }
    auto& inventory = controller_.inventory();
    const auto application = inventory.firstRunningApplication(state->bundleID);
    if (application && inventory.isListableApplication(*application)) {
        auto& access = controller_.accessibility();
        // A window list that can't be read counts as empty for this pass, and the next pass tries
        // again.
        const auto windows = access.windows(access.applicationElement(application->processIdentifier))
                                 .value_or(std::vector<platform::AccessibilityElement>{});
        for (const auto& window : windows) {
            const auto title = access.title(window);
            // Titles must match exactly, and several windows with the same title are all
            // minimised.
            if (title && state->wanted.count(*title) != 0 && !access.minimized(window)) {
                access.setMinimized(window, true);
                state->minimized.insert(*title);
            }
        }
    }
    // Checked after the pass, so the windows are looked at at least once even when the queue was
    // held up beyond the deadline.
    if (controller_.backends().scheduler.uptime() >= state->deadline) {
        // As minimized holds nothing but wanted titles, the sets are equal only when none is
        // missing.
        state->reply(state->minimized == state->wanted);
        return;
    }
    // The interval starts after this pass, so slow passes mean fewer attempts within the 3 s.
    controller_.postToAccessibilityQueue(reminimizeName, [this, state] { reminimizeAttempt(state); },
                                         reminimizeInterval);
}

} // namespace tervalin::window_agent
