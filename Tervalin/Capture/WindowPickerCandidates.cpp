// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/WindowPickerCandidates.h"

#include "Platform/Desktop/WindowServerList.h"

#include <limits>

namespace tervalin::app {

namespace {

using platform::WindowListKey;
using platform::WindowListRectKey;
using platform::json::Value;

// Smaller windows (tool tips, strips) are not offered to pick.
constexpr double smallestPickableSide = 40;

// A missing key and a value that is no exact integer give the same empty result, so pickable needs
// one test for both.
std::optional<std::int64_t> integerAt(const Value& entry, std::string_view key)
{
    const Value* value = entry.find(key);
    return value ? value->exactInteger() : std::nullopt;
}

// All four parts or nothing: one that is missing or not a number rejects the whole frame, so no
// window is offered with a side left at zero.
std::optional<vantrel::core::Rect> frameOf(const Value& entry)
{
    const Value* bounds = entry.find(WindowListKey::bounds);
    if (!bounds || !bounds->isObject())
        return std::nullopt;
    double parts[4] = {};
    int index = 0;
    for (const auto key : {WindowListRectKey::x, WindowListRectKey::y, WindowListRectKey::width,
                           WindowListRectKey::height}) {
        const Value* part = bounds->find(key);
        if (!part || !part->isNumber())
            return std::nullopt;
        // The parts fill in the order of the key list above, which has to stay the order of the
        // Rect arguments: x, y, width, height.
        parts[index++] = part->asDouble();
    }
    return vantrel::core::Rect(parts[0], parts[1], parts[2], parts[3]);
}

std::optional<PickableWindow> pickable(const Value& entry, std::int64_t ownProcess)
{
    if (!entry.isObject())
        return std::nullopt;
    const auto layer = integerAt(entry, WindowListKey::layer);
    const auto owner = integerAt(entry, WindowListKey::ownerPID);
    const auto number = integerAt(entry, WindowListKey::number);
    // Each optional is tested before it is read. The bounds on the number keep the cast below
    // exact: 4294967295 passes, while 4294967296, which would wrap to 0, is refused.
    if (!layer || *layer != 0 || !owner || *owner == ownProcess || !number || *number < 0
        || *number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const auto frame = frameOf(entry);
    // Both sides have to reach the limit: 40 × 40 passes, a strip of 300 × 30 does not.
    if (!frame || frame->width() < smallestPickableSide || frame->height() < smallestPickableSide)
        return std::nullopt;
    return PickableWindow{static_cast<std::uint32_t>(*number), *frame};
}

} // namespace

// The entries keep the order of the list. frontmostWindowAt depends on that, so the result must
// not be sorted.
std::vector<PickableWindow> pickableWindows(const std::optional<Value>& windowList, std::int64_t ownProcess)
{
    std::vector<PickableWindow> candidates;
    if (!windowList || !windowList->isArray())
        return candidates;
    for (const Value& entry : windowList->asArray())
        if (auto window = pickable(entry, ownProcess))
            candidates.push_back(*window);
    return candidates;
}

std::optional<PickableWindow> frontmostWindowAt(const std::vector<PickableWindow>& candidates,
                                                vantrel::core::Point pointer)
{
    // The first match wins. With frames (0, 0, 200, 200) and then (100, 100, 300, 300), the
    // pointer at (150, 150) lies in both and gets the first.
    for (const PickableWindow& window : candidates)
        if (window.frame.contains(pointer))
            return window;
    return std::nullopt;
}

} // namespace tervalin::app
