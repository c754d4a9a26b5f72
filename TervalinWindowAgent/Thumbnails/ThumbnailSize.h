// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tervalin::window_agent {

// The largest side, in pixels, of a thumbnail the agent asks for: far above
// what a card shows on any screen, and where every size the callers compute
// is clamped before it becomes an integer, so that no request, however
// large or malformed, turns into an undefined conversion.
inline constexpr double maxThumbnailSide = 16384;

// A requested width or height rounded half away from zero and kept between
// 1 and maxThumbnailSide (a value that is not a number counts as 1).
std::int64_t roundedThumbnailSide(double value);

// One cached image's identity: the window and the size it was asked for.
struct ThumbnailCacheKey {
    std::uint32_t windowID = 0;
    std::int64_t width = 1;
    std::int64_t height = 1;

    bool operator==(const ThumbnailCacheKey&) const = default;
};

struct ThumbnailCacheKeyHash {
    std::size_t operator()(const ThumbnailCacheKey& key) const noexcept
    {
        std::size_t hash = std::hash<std::uint32_t>()(key.windowID);
        hash = hash * 1000003u ^ std::hash<std::int64_t>()(key.width);
        return hash * 1000003u ^ std::hash<std::int64_t>()(key.height);
    }
};

// The pixel size a window is captured at when `width` × `height` is asked
// for: the box, fitted to the window's aspect ratio (one side meets the box,
// the other is rounded), so a 1600 × 1000 window asked for at 400 × 400 is
// captured at 400 × 250. A window without both sides above 1 point is
// fitted to the box's own ratio. Both sides are clamped to 1 ...
// maxThumbnailSide before they become integers. A window with no area at
// all (a side of zero or less, or not a number) gets no capture: nothing.
struct CaptureSize {
    int width = 1;
    int height = 1;

    bool operator==(const CaptureSize&) const = default;
};
std::optional<CaptureSize> fittedCaptureSize(double width, double height, double windowWidth, double windowHeight);

} // namespace tervalin::window_agent
