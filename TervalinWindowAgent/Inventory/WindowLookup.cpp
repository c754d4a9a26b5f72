// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/WindowLookup.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"
#include "TervalinWindowAgent/Inventory/SyntheticWindowIDs.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include <vector>

namespace tervalin::window_agent {

using vantrel::core::VantrelWindowRecord;

// Resolves a record to a live Accessibility element by narrowing steps: an exact window number
// first, then an id the inventory made up, then a title that just one unnumbered window bears. A
// single walk over the application's windows serves all three, returning at once on a matching
// number and collecting the unnumbered windows for the later steps. Doubt ends in nullopt, not in
// a guess.
std::optional<platform::AccessibilityElement> WindowLookup::axWindow(const VantrelWindowRecord& record) const
{
    auto& inventory = controller_.inventory();
    // Both conditions count, since a real window could bear that title or have a number equal to
    // its process id. With process 812, only the fallback title together with window ID 812 is
    // turned away here.
    const bool applicationLevel = record.title == WindowInventory::appLevelFallbackTitle &&
                                  record.windowID == static_cast<std::uint32_t>(record.processID);
    const auto application = inventory.runningApplication(record.processID);
    if (applicationLevel || !application || !inventory.isListableApplication(*application))
        return std::nullopt;
    auto& access = controller_.accessibility();
    const auto windows = access.windows(access.applicationElement(record.processID));
    if (!windows)
        return std::nullopt;
    // One walk: the window with the number, and on the way the windows
    // whose number cannot be told.
    std::vector<SyntheticWindowIDs::Unnumbered> unnumbered;
    for (const auto& window : *windows) {
        const auto number = access.windowID(window);
        if (number == record.windowID)
            return window;
        if (!number) {
            unnumbered.push_back({window, access.title(window).value_or(application->localizedName.value_or("Window")),
                                  access.minimized(window)});
        }
    }
    if (auto made = inventory.syntheticIDs().windowHolding(record.windowID, record.processID, unnumbered))
        return made;
    // If the server no longer lists the number, the window has gone, and a remaining window of the
    // same title would otherwise be taken for it.
    if (windowServerBounds(controller_.backends().windowServer).count(record.windowID) == 0)
        return std::nullopt;
    std::optional<platform::AccessibilityElement> titled;
    for (const auto& window : unnumbered) {
        if (window.title != record.title)
            continue;
        // Two of one title: either may be the one asked for.
        if (titled)
            return std::nullopt;
        titled = window.element;
    }
    return titled;
}

} // namespace tervalin::window_agent
