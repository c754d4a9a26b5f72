// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tervalin::window_agent {

// A show request of the hover preview as the windows are now.
struct ResolvedTaskbarPreview {
    // The hovered window, which marks its card and names the preview even
    // when it has no card any more.
    std::uint32_t hoveredWindowID = 0;
    // The group's windows that are still open, each once, in the request's
    // order; empty when none is.
    std::vector<vantrel::core::VantrelWindowRecord> windows;

    friend bool operator==(const ResolvedTaskbarPreview&, const ResolvedTaskbarPreview&) = default;
};

// Matches the request's windows (the hovered one alone for an empty group)
// against a fresh inventory. A window is the entry with its number and
// process; one its application opened anew under another number is the
// entry of the same process, title and application name; a window found
// neither way gets no card. A number that now names another application's
// window never stands for the window that had it.
//
// When none of the group is found, the hovered window alone is shown: its
// entry, or, when the inventory leaves it out (outside the switcher's
// scope, or minimised where the walk did not reach it), the record as the
// taskbar sent it, provided `stillOpen` finds that very window (by its
// number and process); a window that has closed is shown by nothing.
ResolvedTaskbarPreview resolveTaskbarPreview(
    const vantrel::core::TaskbarPreviewRequest& request,
    const std::vector<vantrel::core::VantrelWindowRecord>& inventory,
    const std::function<bool(const vantrel::core::VantrelWindowRecord&)>& stillOpen);

} // namespace tervalin::window_agent
