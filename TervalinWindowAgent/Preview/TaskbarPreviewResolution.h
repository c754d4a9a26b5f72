#pragma once

#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstdint>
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
// neither way has closed while the request waited and gets no card. A
// number that now names another application's window never stands for the
// window that had it.
ResolvedTaskbarPreview resolveTaskbarPreview(const vantrel::core::TaskbarPreviewRequest& request,
                                             const std::vector<vantrel::core::VantrelWindowRecord>& inventory);

} // namespace tervalin::window_agent
