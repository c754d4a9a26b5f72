// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/TaskbarPreviewResolution.h"

#include <algorithm>
#include <optional>

namespace tervalin::window_agent {

using vantrel::core::VantrelWindowRecord;

namespace {

// Turns the windows of a show request into records from a fresh inventory, so that the cards carry
// current data. Each source window is looked up by number and process first, then by process,
// title and application name, and an entry already taken is skipped. Only when that leaves nothing
// does the hovered window get a lookup of its own, with the caller's check as the last resort.
std::optional<VantrelWindowRecord> sameWindow(const VantrelWindowRecord& sent,
                                              const std::vector<VantrelWindowRecord>& inventory)
{
    const auto same = std::find_if(inventory.begin(), inventory.end(), [&](const VantrelWindowRecord& entry) {
        return entry.windowID == sent.windowID && entry.processID == sent.processID;
    });
    if (same != inventory.end())
        return *same;
    return std::nullopt;
}

// The exact match has to be tried first: two windows of one process may share a title, and the
// looser test would take whichever comes first in the inventory.
std::optional<VantrelWindowRecord> currentEntry(const VantrelWindowRecord& sent,
                                                const std::vector<VantrelWindowRecord>& inventory)
{
    if (auto same = sameWindow(sent, inventory))
        return same;
    const auto reopened = std::find_if(inventory.begin(), inventory.end(), [&](const VantrelWindowRecord& entry) {
        return entry.processID == sent.processID && entry.title == sent.title && entry.appName == sent.appName;
    });
    if (reopened != inventory.end())
        return *reopened;
    return std::nullopt;
}

} // namespace

ResolvedTaskbarPreview resolveTaskbarPreview(const vantrel::core::TaskbarPreviewRequest& request,
                                             const std::vector<VantrelWindowRecord>& inventory,
                                             const std::function<bool(const VantrelWindowRecord&)>& stillOpen)
{
    ResolvedTaskbarPreview resolved{.hoveredWindowID = request.window.windowID, .windows = {}};
    const std::vector<VantrelWindowRecord> sources =
        request.windows.empty() ? std::vector{request.window} : request.windows;
    for (const auto& source : sources) {
        const auto entry = currentEntry(source, inventory);
        if (!entry)
            continue;
        // Two sources can end at one entry. If 7 and 9 share process, title and application name
        // and only 9 is left, 7 is matched to 9 by its title, and 9 itself is then skipped.
        const bool listed = std::any_of(resolved.windows.begin(), resolved.windows.end(),
                                        [&](const VantrelWindowRecord& window) {
                                            return window.windowID == entry->windowID;
                                        });
        if (!listed)
            resolved.windows.push_back(*entry);
    }
    // A group whose windows all went still shows the hovered one while it
    // is open.
    if (resolved.windows.empty()) {
        // Number and process only; a title match is not tried here. The caller's check runs only
        // if this finds nothing, and the record then shown is the request's own, not a fresh one.
        if (auto hovered = sameWindow(request.window, inventory))
            resolved.windows.push_back(std::move(*hovered));
        else if (stillOpen(request.window))
            resolved.windows.push_back(request.window);
    }
    return resolved;
}

} // namespace tervalin::window_agent
