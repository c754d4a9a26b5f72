// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Inventory/ApplicationFilter.h"
#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/SyntheticWindowIDs.h"
#include "TervalinWindowAgent/Inventory/WindowCandidate.h"

#include "Platform/Desktop/RunningApplication.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

class WindowAgentController;

// An inventory with what its build read of the desktop besides, for callers
// that would otherwise ask the desktop again: the window server's bounds of
// every window it listed (its coordinates: origin top left of the primary
// display, y down) and the applications running.
struct InventoryReading {
    std::vector<vantrel::core::VantrelWindowRecord> windows;
    std::map<std::uint32_t, vantrel::core::Rect> serverBounds;
    std::vector<platform::RunningApplication> running;
};

// Which windows of other applications exist right now, in which order and
// state: the one list the taskbar draws, the switcher steps through and
// every window action starts from. Built from the window server's list and
// Accessibility, within the configuration's scope ("altTab.scope") and in
// its order ("altTab.order": most recently used first, or front to back
// then minimised), the same way whatever Windows mode says.
//
// On-screen windows come from the window server; minimised ones from
// Accessibility (every listable application walked within a budget of
// 0.75 s), or, for applications whose Accessibility windows tell no
// numbers, from the window server's titled off-screen windows. With no
// window at all the list holds one entry per application. The system's own
// programs and other users' applications are never listed (see
// ApplicationFilter).
//
// Everything but requestInventory() runs on the Accessibility queue. The
// window a record names is found by WindowLookup.
class WindowInventory {
public:
    using Reply = std::function<void(const std::vector<vantrel::core::VantrelWindowRecord>&)>;

    static constexpr std::chrono::milliseconds accessibilityBudget{750};
    static constexpr std::size_t mostRecentlyUsedCapacity = 512;
    static constexpr std::string_view appLevelFallbackTitle = "App-level fallback";

    explicit WindowInventory(WindowAgentController& controller);

    std::vector<vantrel::core::VantrelWindowRecord> currentInventory(bool includeMinimized);
    InventoryReading readInventory(bool includeMinimized);
    // Any thread: `reply` gets the next inventory built, on the
    // Accessibility queue; requests that wait together share one build.
    void requestInventory(Reply reply);

    void noteMostRecentlyUsed(std::uint32_t windowID);
    const std::vector<std::uint32_t>& mostRecentlyUsed() const { return mostRecentlyUsed_; }

    // True when at least one window took the request.
    bool minimizeAllWindows(pid_t processIdentifier);
    std::optional<platform::RunningApplication> firstRunningApplication(
        const std::optional<std::string>& bundleID) const;
    std::optional<platform::RunningApplication> runningApplication(pid_t processIdentifier) const;
    bool isListableApplication(const platform::RunningApplication& application) const;
    // What a window card shows: the title, or the application's name for an
    // empty title and for an application-level entry.
    static std::string cardTitle(const vantrel::core::VantrelWindowRecord& record);

    const DisplayLookup& displays() const { return displays_; }
    // The made-up ids given so far, for finding their windows again.
    const SyntheticWindowIDs& syntheticIDs() const { return syntheticIDs_; }

private:
    struct Build;

    void runInventoryJob();
    void addMinimizedWindows(Build& build);
    void walkApplication(Build& build, const platform::RunningApplication& application);
    void addOffScreenWindows(Build& build);
    std::vector<vantrel::core::VantrelWindowRecord> appLevelInventory(std::optional<pid_t> frontmostPID) const;
    std::vector<vantrel::core::VantrelWindowRecord> orderedInventory(
        std::vector<vantrel::core::VantrelWindowRecord> records, bool mostRecentlyUsedFirst);

    WindowAgentController& controller_;
    const ApplicationFilter filter_;
    const DisplayLookup displays_;

    // Accessibility queue only.
    std::vector<std::uint32_t> mostRecentlyUsed_;
    std::set<pid_t> axTrustedPIDs_;
    SyntheticWindowIDs syntheticIDs_;

    std::mutex repliesMutex_;
    std::vector<Reply> replies_;
};

} // namespace tervalin::window_agent
