// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/CaptureHUD.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

// Turns the strip's fixed mode and live counts into its texts, and works out where the strip goes
// on the monitor. The detail line reads just the live value that belongs to the mode: the elapsed
// time for a recording, the still count otherwise. Placement is plain geometry with y growing
// downwards, and needs nothing from the strip but its size.
std::string CaptureHUD::title() const { return mode_ == CaptureMode::video ? "Recording" : "Timed capture"; }

std::string CaptureHUD::symbol() const { return mode_ == CaptureMode::video ? "record.circle" : "timer"; }

std::string CaptureHUD::detail() const
{
    return mode_ == CaptureMode::video ? elapsedText(elapsed.get()) : progressText(captured.get(), total_);
}

void CaptureHUD::stop() const
{
    if (onStop_)
        onStop_();
}

std::string CaptureHUD::elapsedText(double seconds)
{
    // Tested before the cast, because converting NaN or an infinity to an integer is undefined.
    // 59.9 gives 59, shown as 00:59.
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(std::trunc(seconds)) : 0;
    const long long minutes = whole / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, whole - minutes * 60);
    return text;
}

std::string CaptureHUD::progressText(std::int64_t captured, std::int64_t total)
{
    return std::to_string(captured) + " of " + std::to_string(total);
}

namespace {

bool overlaps(const Rect& a, const Rect& b)
{
    // Strict comparisons, so rectangles that merely share an edge do not overlap and the strip may
    // touch the region.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

Point captureHUDOrigin(const Rect& visibleFrame, Size size, const std::optional<Rect>& keepClearOf)
{
    constexpr double margin = CaptureHUDPlacement::margin;
    // In a frame from x 0 to 1000, a strip 200 wide starts at 1000 - 200 - 18 = 782.
    const Point topRight{visibleFrame.maxX() - size.width - margin, visibleFrame.minY() + margin};
    if (!keepClearOf)
        return topRight;
    const double left = visibleFrame.minX() + margin;
    const double bottom = visibleFrame.maxY() - size.height - margin;
    const std::array<Point, 4> corners{topRight, Point{left, topRight.y}, Point{topRight.x, bottom},
                                       Point{left, bottom}};
    for (const Point& origin : corners) {
        if (!overlaps(Rect(origin, size), *keepClearOf))
            return origin;
    }
    return topRight;
}

} // namespace tervalin::app
