// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarFullScreen.h"

#include "Platform/Desktop/WindowServerList.h"

#include <cmath>

namespace tervalin::app {

namespace {

using platform::WindowListKey;
using platform::WindowListRectKey;

// Decides whether another process has a window covering a display, by comparing each listed
// window's bounds with the display's. Entries that lack usable data are skipped, and a missing
// list counts as no full-screen window. The tolerance applies to each edge position and size
// separately and includes its limit: a width of 1918 matches 1920, 1917 does not.
constexpr double tolerance = 2.0;

std::optional<vantrel::core::Rect> boundsOf(const platform::json::Value* bounds)
{
    if (bounds == nullptr || !bounds->isObject())
        return std::nullopt;
    double parts[4] = {};
    int index = 0;
    // The keys must stay in the order of Rect's arguments, since the values are stored by
    // position. One missing or non-numeric member rejects the whole rectangle.
    for (const auto key :
         {WindowListRectKey::x, WindowListRectKey::y, WindowListRectKey::width, WindowListRectKey::height}) {
        const auto* member = bounds->find(key);
        if (member == nullptr || !member->isNumber())
            return std::nullopt;
        parts[index++] = member->asDouble();
    }
    return vantrel::core::Rect(parts[0], parts[1], parts[2], parts[3]);
}

bool within(double a, double b) { return std::abs(a - b) <= tolerance; }

} // namespace

bool showsFullScreenWindow(const std::optional<platform::json::Value>& windowList,
                           const vantrel::core::Rect& displayBounds, std::int32_t ownProcessID)
{
    if (!windowList || !windowList->isArray())
        return false;
    for (const platform::json::Value& window : windowList->asArray()) {
        const auto* layer = window.find(WindowListKey::layer);
        if (layer == nullptr || layer->exactInteger() != 0)
            continue;
        // A window without an owner entry is still examined; only a known match with our own
        // process is passed over.
        if (const auto* owner = window.find(WindowListKey::ownerPID);
            owner != nullptr && owner->exactInteger() == ownProcessID)
            continue;
        const auto bounds = boundsOf(window.find(WindowListKey::bounds));
        if (!bounds)
            continue;
        if (within(bounds->origin.x, displayBounds.origin.x) && within(bounds->origin.y, displayBounds.origin.y)
            && within(bounds->size.width, displayBounds.size.width)
            && within(bounds->size.height, displayBounds.size.height))
            return true;
    }
    return false;
}

} // namespace tervalin::app
