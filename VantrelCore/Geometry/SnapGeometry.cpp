// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/SnapGeometry.h"

#include <algorithm>
#include <cmath>

namespace vantrel::core {

namespace {

// Decides where a window should snap, from a pointer position or a hot key, and computes the
// frames of the zones. Pointer snapping tests the edges of a display's whole frame, while zones
// are laid out inside its visible frame. No snap state is kept: the keyboard path recovers the
// current region by comparing the window's frame with freshly computed zone frames, so it needs
// the gap the window was snapped with. Screen pointers passed between these functions point into
// the caller's vector and hold only while that vector is unchanged.
const SnapScreenGeometry* screenContaining(Point point, const std::vector<SnapScreenGeometry>& screens)
{
    for (const auto& screen : screens)
        if (screen.frame.contains(point))
            return &screen;
    return nullptr;
}

const SnapScreenGeometry* screenWithID(const std::string& id, const std::vector<SnapScreenGeometry>& screens)
{
    for (const auto& screen : screens)
        if (screen.id == id)
            return &screen;
    return nullptr;
}

std::optional<SnapRegion> regionForPointer(Point point, const Rect& frame, const SnappingConfig& config,
                                           double activationInset)
{
    // std::max would let a NaN through as its first argument, and the four comparisons below would
    // then be false, so NaN is replaced by the minimum of 1.
    const double t = std::isnan(activationInset) ? 1.0 : std::max(activationInset, 1.0);
    const bool left = point.x <= frame.minX() + t;
    const bool right = point.x >= frame.maxX() - t;
    const bool top = point.y >= frame.maxY() - t;
    const bool bottom = point.y <= frame.minY() + t;

    // Exactly one side must be touched: on a display narrower than twice the inset both can be,
    // and no corner is then chosen. On a 1000 × 800 frame at 0, 0 with an inset of 10, the point
    // (4, 795) gives the top left quarter and (4, 400) the left half.
    if (config.cornerSnap && left != right) {
        const SnapRegion half = left ? SnapRegion::leftHalf : SnapRegion::rightHalf;
        if (top && !bottom)
            return left ? SnapRegion::topLeftQuarter : SnapRegion::topRightQuarter;
        if (bottom && !top)
            return left ? SnapRegion::bottomLeftQuarter : SnapRegion::bottomRightQuarter;
        // Both top and bottom only on a display lower than twice the inset.
        if (top && bottom && config.dragTopMaximize)
            return SnapRegion::topMaximize;
        if (config.edgeSnap)
            return half;
        // With corners on and edges off, the middle of a side edge snaps to nothing.
        return std::nullopt;
    }
    // With cornerSnap off a top corner also arrives here, and maximise wins over the half because
    // it is tested first.
    if (top && config.dragTopMaximize)
        return SnapRegion::topMaximize;
    if (config.edgeSnap) {
        if (left)
            return SnapRegion::leftHalf;
        if (right)
            return SnapRegion::rightHalf;
    }
    return std::nullopt;
}

Rect regionFrame(SnapRegion region, const Rect& visibleFrame, std::int64_t gap)
{
    const double w = visibleFrame.width();
    const double h = visibleFrame.height();
    // A negative gap counts as 0, and a large one is cut to a quarter of the shorter side, so the
    // inset leaves at least half of each dimension. On a 1000 × 600 visible frame a gap of 200
    // becomes 150 and the inner area is 700 × 300.
    const double g = std::min(static_cast<double>(std::max<std::int64_t>(gap, 0)), std::min(w, h) / 4);
    const Rect inner = visibleFrame.insetBy(g, g);
    if (region == SnapRegion::topMaximize)
        return inner;

    const double X = inner.origin.x;
    const double Y = inner.origin.y;
    const double W = inner.size.width;
    const double H = inner.size.height;
    const double hg = g / 2;
    // The thirds cut the inner width at W/3 and 2W/3 and give each side of
    // a cut half the gap: neighbours lie exactly g apart, and the centre
    // third, with a cut on both sides, is g narrower than W/3 where the
    // outer ones are half a gap narrower.
    Rect frame;
    // Y grows upwards, so the top regions are the ones that add H / 2. For a visible frame 1000
    // wide at x 0 with a gap of 10, X is 10, W is 980 and hg is 5: the left half runs from 10 to
    // 495 and the right half from 505 to 990.
    switch (region) {
    case SnapRegion::leftHalf: frame = {X, Y, W / 2 - hg, H}; break;
    case SnapRegion::rightHalf: frame = {X + W / 2 + hg, Y, W / 2 - hg, H}; break;
    case SnapRegion::topMaximize: break;
    case SnapRegion::topLeftQuarter: frame = {X, Y + H / 2 + hg, W / 2 - hg, H / 2 - hg}; break;
    case SnapRegion::topRightQuarter: frame = {X + W / 2 + hg, Y + H / 2 + hg, W / 2 - hg, H / 2 - hg}; break;
    case SnapRegion::bottomLeftQuarter: frame = {X, Y, W / 2 - hg, H / 2 - hg}; break;
    case SnapRegion::bottomRightQuarter: frame = {X + W / 2 + hg, Y, W / 2 - hg, H / 2 - hg}; break;
    case SnapRegion::leftThird: frame = {X, Y, W / 3 - hg, H}; break;
    case SnapRegion::centerThird: frame = {X + W / 3 + hg, Y, W / 3 - g, H}; break;
    case SnapRegion::rightThird: frame = {X + 2 * W / 3 + hg, Y, W / 3 - hg, H}; break;
    case SnapRegion::leftTwoThirds: frame = {X, Y, 2 * W / 3 - hg, H}; break;
    case SnapRegion::rightTwoThirds: frame = {X + W / 3 + hg, Y, 2 * W / 3 - hg, H}; break;
    }
    // A gap near its cap can use up a narrow region: on a 400 × 400 visible frame with a gap of
    // 100, W is 200 and the centre third would be about -33 wide. Raising the size to 1 keeps it
    // positive, while the origin stays as computed.
    frame.size.width = std::max(frame.size.width, 1.0);
    frame.size.height = std::max(frame.size.height, 1.0);
    return frame;
}

// An empty region matches nothing, so callers can pass the current region without testing it
// first.
bool isAnyOf(std::optional<SnapRegion> region, std::initializer_list<SnapRegion> regions)
{
    return region && std::find(regions.begin(), regions.end(), *region) != regions.end();
}

// Compares horizontal centres only, so a display placed higher or lower still counts as a left or
// right neighbour, but one with the same centre does not. From a centre of 500, with others at
// 1500 and 2500, right picks 1500. The strict comparisons keep the earlier of two equally near
// displays.
const SnapScreenGeometry* neighbourScreen(const SnapScreenGeometry& screen, SnapTilingDirection direction,
                                          const std::vector<SnapScreenGeometry>& screens)
{
    if (direction != SnapTilingDirection::left && direction != SnapTilingDirection::right)
        return nullptr;
    const double origin = screen.frame.midX();
    const SnapScreenGeometry* best = nullptr;
    for (const auto& candidate : screens) {
        if (candidate.id == screen.id)
            continue;
        const double x = candidate.frame.midX();
        if (direction == SnapTilingDirection::right) {
            if (x > origin && (!best || x < best->frame.midX()))
                best = &candidate;
        } else {
            if (x < origin && (!best || x > best->frame.midX()))
                best = &candidate;
        }
    }
    return best;
}

// Keeps the window's relative position within the visible frame and shrinks
// it only as far as it must to fit the other display.
Rect mappedFrame(const Rect& frame, const Rect& from, const Rect& to)
{
    const double width = std::min(to.width(), frame.width());
    const double height = std::min(to.height(), frame.height());
    // The position is a fraction of the free space, not of the width: a 400 wide window at x 300
    // in a 1000 wide frame has 600 free and gets 0.5, so in an 800 wide frame starting at 2000 it
    // lands at 2200. The divisor of at least 1 covers a window as wide as its frame or wider, and
    // the clamp pulls in one that hangs over an edge.
    const double fx = std::clamp((frame.minX() - from.minX()) / std::max(from.width() - frame.width(), 1.0), 0.0, 1.0);
    const double fy =
        std::clamp((frame.minY() - from.minY()) / std::max(from.height() - frame.height(), 1.0), 0.0, 1.0);
    return {to.minX() + std::max(to.width() - width, 0.0) * fx, to.minY() + std::max(to.height() - height, 0.0) * fy,
            width, height};
}

// Picks the next region from the arrow and the region the window has now. An empty result means
// only that no region applies; the caller decides whether down then restores.
std::optional<SnapRegion> keyboardRegion(SnapTilingDirection direction, std::optional<SnapRegion> current,
                                         const SnappingConfig& config)
{
    using enum SnapRegion;
    switch (direction) {
    case SnapTilingDirection::left:
        if (!config.edgeSnap)
            return std::nullopt;
        // Repeated presses go from half to two thirds to third and back to half. A window in any
        // other region, or in none, starts at the half.
        if (current == leftHalf)
            return leftTwoThirds;
        if (current == leftTwoThirds)
            return leftThird;
        return leftHalf;
    case SnapTilingDirection::right:
        if (!config.edgeSnap)
            return std::nullopt;
        if (current == rightHalf)
            return rightTwoThirds;
        if (current == rightTwoThirds)
            return rightThird;
        return rightHalf;
    case SnapTilingDirection::up:
        // Left-hand regions that are not already a top quarter move to the top left. A top quarter
        // falls through to maximise, so pressing up twice from the left half gives the top left
        // quarter and then the maximised frame.
        if (config.cornerSnap && isAnyOf(current, {leftHalf, bottomLeftQuarter, leftThird, leftTwoThirds}))
            return topLeftQuarter;
        if (config.cornerSnap && isAnyOf(current, {rightHalf, bottomRightQuarter, rightThird, rightTwoThirds}))
            return topRightQuarter;
        if (config.dragTopMaximize)
            return topMaximize;
        return std::nullopt;
    case SnapTilingDirection::down:
        if (config.cornerSnap && isAnyOf(current, {leftHalf, topLeftQuarter, leftThird, leftTwoThirds}))
            return bottomLeftQuarter;
        if (config.cornerSnap && isAnyOf(current, {rightHalf, topRightQuarter, rightThird, rightTwoThirds}))
            return bottomRightQuarter;
        // Bottom quarters, the centre third, a maximised window and an unsnapped one end here,
        // which keyboardSnapAction turns into a restore.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

const SnapScreenGeometry* screenOfWindow(const Rect& frame, const std::vector<SnapScreenGeometry>& screens)
{
    if (const auto* screen = screenContaining(frame.center(), screens))
        return screen;
    // A window whose centre lies outside the displays still gets one, so hot keys and dragging
    // away have a visible frame to work with.
    return screens.empty() ? nullptr : &screens.front();
}

std::optional<SnapZone> snapZoneForPointer(Point point, const std::vector<SnapScreenGeometry>& screens,
                                           const SnappingConfig& config, double activationInset)
{
    if (!config.edgeSnap && !config.cornerSnap && !config.dragTopMaximize)
        return std::nullopt;
    const auto* screen = screenContaining(point, screens);
    if (!screen)
        return std::nullopt;
    // The whole frame is passed, not the visible one, so the pointer has to reach the display's
    // real edge even where the visible frame ends earlier.
    if (auto region = regionForPointer(point, screen->frame, config, activationInset))
        return SnapZone{screen->id, *region};
    return std::nullopt;
}

std::optional<Rect> frameForSnapZone(const SnapZone& zone, const std::vector<SnapScreenGeometry>& screens,
                                     std::int64_t gap)
{
    const auto* screen = screenWithID(zone.screenID, screens);
    if (!screen)
        return std::nullopt;
    return regionFrame(zone.region, screen->visibleFrame, gap);
}

std::optional<SnapZone> snapAssistZone(const SnapZone& after)
{
    if (after.region == SnapRegion::leftHalf)
        return SnapZone{after.screenID, SnapRegion::rightHalf};
    if (after.region == SnapRegion::rightHalf)
        return SnapZone{after.screenID, SnapRegion::leftHalf};
    // Quarters, thirds and maximise have no single opposite region, so nothing is offered after
    // them.
    return std::nullopt;
}

std::optional<SnapZone> snapZoneMatchingFrame(const Rect& frame, const std::vector<SnapScreenGeometry>& screens,
                                              std::int64_t gap, double tolerance)
{
    for (const auto& screen : screens) {
        for (SnapRegion region : allCases<SnapRegion>()) {
            const Rect candidate = regionFrame(region, screen.visibleFrame, gap);
            // The tolerance is inclusive and applies to each value separately. If the gap has
            // changed from 10 to 20 since the snap, a left half is 10 off in minX and no longer
            // matches at a tolerance of 1.5.
            if (std::abs(candidate.minX() - frame.minX()) <= tolerance
                && std::abs(candidate.minY() - frame.minY()) <= tolerance
                && std::abs(candidate.width() - frame.width()) <= tolerance
                && std::abs(candidate.height() - frame.height()) <= tolerance)
                return SnapZone{screen.id, region};
        }
    }
    return std::nullopt;
}

std::optional<SnapKeyboardAction> keyboardSnapAction(SnapTilingDirection direction, const Rect& focusedFrame,
                                                     const std::vector<SnapScreenGeometry>& screens,
                                                     const SnappingConfig& config, std::int64_t gap,
                                                     bool moveAcrossDisplay)
{
    const auto* screen = screenOfWindow(focusedFrame, screens);
    if (!screen)
        return std::nullopt;
    constexpr double matchTolerance = 1.5;
    // The match covers all screens, but only its region is used below; the display comes from the
    // window's centre.
    const auto current = snapZoneMatchingFrame(focusedFrame, screens, gap, matchTolerance);
    const std::optional<SnapRegion> currentRegion =
        current ? std::optional<SnapRegion>(current->region) : std::nullopt;

    // A request to cross displays never falls back to snapping on the present one: with the
    // setting off, no neighbour on that side, or an up or down arrow, nothing happens.
    if (moveAcrossDisplay) {
        if (!config.crossDisplayMove)
            return std::nullopt;
        const auto* target = neighbourScreen(*screen, direction, screens);
        if (!target)
            return std::nullopt;
        // A snapped window takes the same region on the target, sized anew for that display, while
        // an unsnapped one keeps its relative place.
        if (currentRegion)
            return SnapKeyboardAction::Snap{{target->id, *currentRegion}};
        return SnapKeyboardAction::Move{mappedFrame(focusedFrame, screen->visibleFrame, target->visibleFrame)};
    }

    if (auto region = keyboardRegion(direction, currentRegion, config))
        return SnapKeyboardAction::Snap{{screen->id, *region}};
    // Reached only when no region applied, so down steps through the quarters before it restores.
    if (direction == SnapTilingDirection::down)
        return SnapKeyboardAction::Restore{};
    return std::nullopt;
}

Rect dragAwayRestoreFrame(const Rect& originalFrame, const Rect& currentFrame,
                          const std::vector<SnapScreenGeometry>& screens)
{
    const auto* screen = screenOfWindow(currentFrame, screens);
    // Without a display there is nothing to fit to, so the old frame is returned with its old
    // position as well.
    if (!screen)
        return originalFrame;
    const Rect& visible = screen->visibleFrame;
    const double width = std::min(visible.width(), originalFrame.width());
    const double height = std::min(visible.height(), originalFrame.height());
    double x = currentFrame.midX() - width / 2;
    // The width is already limited to the visible width, so both bounds can hold at once. A window
    // 600 wide centred on x 100 would start at -200 and is moved to 0 when the visible frame
    // starts there.
    x = std::max(std::min(x, visible.maxX() - width), visible.minX());
    double y = currentFrame.midY() - height / 2;
    y = std::max(std::min(y, visible.maxY() - height), visible.minY());
    return {x, y, width, height};
}

} // namespace vantrel::core
