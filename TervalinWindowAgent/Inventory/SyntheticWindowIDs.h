// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

// Made-up window ids for minimised windows whose number Accessibility cannot
// tell, kept from one inventory to the next so that a window keeps its place
// in the most-recently-used order and its cached thumbnail.
//
// A window keeps its id by its Accessibility element; where the element is a
// new one, by its application, title and place among the windows of that
// application with that title, so two windows with one title never trade
// ids. A new id is never the number of a window the window server listed,
// of a window Accessibility reported, nor an id that another window holds
// here or was given in the same inventory.
//
// Used on the Accessibility queue only.
class SyntheticWindowIDs {
public:
    // The first made-up id; ids run from here to the top of the 32-bit range.
    static constexpr std::uint32_t first = 0xF0000000;
    // With more remembered windows than this the memory starts afresh.
    static constexpr std::size_t capacity = 512;

    // One inventory's assignments.
    class Build {
    public:
        // `taken`: the numbers in use by real windows in this inventory.
        Build(SyntheticWindowIDs& ids, std::set<std::uint32_t> taken);

        std::uint32_t idFor(const platform::AccessibilityElement& window, pid_t processIdentifier,
                            const std::string& title);

    private:
        bool isFree(std::uint32_t id) const;

        SyntheticWindowIDs& ids_;
        std::set<std::uint32_t> taken_;
        std::set<std::uint32_t> given_;
        std::uint32_t next_ = first;
    };

    // A window whose number Accessibility cannot tell, as its application
    // lists it.
    struct Unnumbered {
        platform::AccessibilityElement element;
        std::string title;
        bool minimized = false;
    };

    // The window of the application's unnumbered ones (in the application's
    // order) that holds `id` now, by the rule ids are kept by: the element
    // it was given to, else the minimised window of its title at its place
    // that no other id's element is. Nothing for an id not given here.
    std::optional<platform::AccessibilityElement> windowHolding(std::uint32_t id, pid_t processIdentifier,
                                                                const std::vector<Unnumbered>& windows) const;

private:
    struct Entry {
        platform::AccessibilityElement element;
        pid_t processIdentifier = 0;
        std::string title;
        // Among this build's windows of the application with this title.
        std::size_t occurrence = 0;
        std::uint32_t id = 0;
    };

    std::vector<Entry> entries_;
};

} // namespace tervalin::window_agent
