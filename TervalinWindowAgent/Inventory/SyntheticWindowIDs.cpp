// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/SyntheticWindowIDs.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

// Gives windows without a number an id that stays the same from one inventory to the next. Each
// inventory makes one Build with the numbers already in use and calls idFor for each such window;
// the entries it finds or adds live in the shared SyntheticWindowIDs and so outlast the Build.
// windowHolding goes the other way later, from an id back to the element that holds it.
SyntheticWindowIDs::Build::Build(SyntheticWindowIDs& ids, std::set<std::uint32_t> taken)
    : ids_(ids), taken_(std::move(taken))
{
}

bool SyntheticWindowIDs::Build::isFree(std::uint32_t id) const
{
    if (taken_.count(id) != 0 || given_.count(id) != 0)
        return false;
    // An entry not matched yet in this build may still be matched by a later window, so its id is
    // not free either.
    return std::none_of(ids_.entries_.begin(), ids_.entries_.end(), [id](const Entry& entry) { return entry.id == id; });
}

std::uint32_t SyntheticWindowIDs::Build::idFor(const platform::AccessibilityElement& window, pid_t processIdentifier,
                                               const std::string& title)
{
    auto& entries = ids_.entries_;
    std::size_t occurrence = 0;
    // The second "Untitled" window of an application finds one such entry already given and so
    // gets occurrence 1.
    for (const auto& entry : entries) {
        // Windows already seen in this build with the same application and
        // title come first.
        if (given_.count(entry.id) != 0 && entry.processIdentifier == processIdentifier && entry.title == title)
            ++occurrence;
    }
    auto usable = [&](const Entry& entry) { return given_.count(entry.id) == 0 && taken_.count(entry.id) == 0; };
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return usable(entry) && entry.processIdentifier == processIdentifier && entry.element == window;
    });
    // The element is tried over all entries before the title is, so a window that was only renamed
    // keeps its id.
    if (found == entries.end()) {
        found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return usable(entry) && entry.processIdentifier == processIdentifier && entry.title == title &&
                   entry.occurrence == occurrence;
        });
    }
    if (found != entries.end()) {
        // The entry takes on the present element, title and place, so the next inventory can match
        // by element again.
        found->element = window;
        found->title = title;
        found->occurrence = occurrence;
        given_.insert(found->id);
        return found->id;
    }

    // given_ survives the clearing, so ids handed out earlier in this build are still not given
    // twice.
    if (entries.size() > capacity)
        entries.clear();
    std::uint32_t id = next_;
    // With 0xF0000000 held, the next try is 0xF0000001; after 0xFFFFFFFF the search goes back to
    // first and never enters the lower range.
    while (!isFree(id))
        id = id == 0xFFFFFFFF ? first : id + 1;
    next_ = id == 0xFFFFFFFF ? first : id + 1;
    entries.push_back(Entry{window, processIdentifier, title, occurrence, id});
    given_.insert(id);
    return id;
}

std::optional<platform::AccessibilityElement> SyntheticWindowIDs::windowHolding(
    std::uint32_t id, pid_t processIdentifier, const std::vector<Unnumbered>& windows) const
{
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& candidate) {
        return candidate.id == id && candidate.processIdentifier == processIdentifier;
    });
    if (entry == entries_.end())
        return std::nullopt;
    for (const auto& window : windows) {
        if (window.element == entry->element)
            return window.element;
    }
    std::size_t occurrence = 0;
    for (const auto& window : windows) {
        // The order of the tests matters: occurrence advances only for minimised windows with the
        // entry's title, so the other windows do not shift the count.
        if (!window.minimized || window.title != entry->title || occurrence++ != entry->occurrence)
            continue;
        // The entry's own element is in none of these windows, as the loop above found no match,
        // so a hit here means that another id holds the window.
        const bool another = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& other) {
            return other.processIdentifier == processIdentifier && other.element == window.element;
        });
        return another ? std::nullopt : std::optional(window.element);
    }
    return std::nullopt;
}

} // namespace tervalin::window_agent
