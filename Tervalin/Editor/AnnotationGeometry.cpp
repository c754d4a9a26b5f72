// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/AnnotationGeometry.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// Grab distances, as fractions of the image's width (x) or height (y).
constexpr double lineHitTolerance = 0.02;
constexpr double boxHitMargin = 0.01;
// A step is placed by its start alone: its bounds are a square of this side centred there,
// whatever its end holds.
constexpr double stepSide = 0.04;
// The most a box handle reaches along each axis; boxHandleAt() lowers it for small boxes.
constexpr double cornerTolerance = 0.022;
constexpr double lineEndTolerance = 0.025;
constexpr double calloutTipTolerance = 0.028;
// The smallest side a locked corner drag leaves, and the smallest side it
// takes a ratio from.
constexpr double minimumLockedWidth = 0.02;
constexpr double smallestRatioSide = 0.0001;

// The order counts where grab areas meet, since boxHandleAt() returns the first handle hit.
constexpr std::array cornerHandles{ResizeHandle::topLeft, ResizeHandle::topRight, ResizeHandle::bottomLeft,
                                   ResizeHandle::bottomRight};
constexpr std::array sideHandles{ResizeHandle::top, ResizeHandle::bottom, ResizeHandle::left, ResizeHandle::right};

Point boundsHandlePosition(const Rect& b, ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::topLeft:
        return {b.minX(), b.minY()};
    case ResizeHandle::topRight:
        return {b.maxX(), b.minY()};
    case ResizeHandle::bottomLeft:
        return {b.minX(), b.maxY()};
    case ResizeHandle::bottomRight:
        return {b.maxX(), b.maxY()};
    case ResizeHandle::top:
        return {b.midX(), b.minY()};
    case ResizeHandle::bottom:
        return {b.midX(), b.maxY()};
    case ResizeHandle::left:
        return {b.minX(), b.midY()};
    case ResizeHandle::right:
        return {b.maxX(), b.midY()};
    // Line ends and the callout's tip do not lie on the bounds; handlePosition() answers for them
    // before it comes here.
    default:
        return {};
    }
}

std::optional<ResizeHandle> boxHandleAt(const ScreenshotAnnotation& annotation, Point point)
{
    const Rect b = annotationBounds(annotation);
    // Limits each grab area to 0.3 of a side, so two corners never meet and 0.4 of the side stays
    // free between them. A box 0.05 wide and 0.5 high gets min(0.022, 0.015, 0.15) = 0.015. A box
    // with no width or height gets 0, so only the exact position hits.
    const double tolerance = std::min({cornerTolerance, 0.3 * b.width(), 0.3 * b.height()});
    const auto hit = [&](ResizeHandle handle) {
        const Point c = boundsHandlePosition(b, handle);
        return std::abs(point.x - c.x) <= tolerance && std::abs(point.y - c.y) <= tolerance;
    };
    for (const ResizeHandle handle : cornerHandles) {
        if (hit(handle))
            return handle;
    }
    // Sides come after corners because the areas can overlap on a small picture. At 0.05 wide, the
    // left corner reaches to 0.015 while the top handle begins at 0.01, and the corner wins
    // between them.
    if (annotation.tool == EditorTool::image) {
        for (const ResizeHandle handle : sideHandles) {
            if (hit(handle))
                return handle;
        }
    }
    return std::nullopt;
}

// A line end dragged to `point` while the other end stays at `fixed`.
Point movedLineEnd(Point fixed, Point point, bool shiftHeld)
{
    if (!shiftHeld)
        return point;
    // Shift keeps the axis with the longer move, and a tie goes to the horizontal. With `fixed` at
    // (0.2, 0.3), a drag to (0.6, 0.4) ends at (0.6, 0.3). The moves are compared as fractions of
    // the image, not as pixels.
    if (std::abs(point.y - fixed.y) <= std::abs(point.x - fixed.x))
        return {point.x, fixed.y};
    return {fixed.x, point.y};
}

// Scales the box about the corner opposite the dragged one, using only the box as it was when the
// drag began. It expects originalStart to be the top left corner and originalEnd the bottom right.
void resizeLocked(const ResizeState& state, Point point, ScreenshotAnnotation& annotation)
{
    const Point& s = state.originalStart;
    const Point& e = state.originalEnd;
    // Both sides have a floor, so a picture squeezed flat by a side handle
    // still has a finite ratio.
    const double ratio = std::max(e.x - s.x, smallestRatioSide) / std::max(e.y - s.y, smallestRatioSide);
    Point fixed;
    // Points from the fixed corner to the dragged one, with y growing downwards.
    Point direction;
    switch (state.handle) {
    case ResizeHandle::topLeft:
        fixed = e;
        direction = {-1, -1};
        break;
    case ResizeHandle::topRight:
        fixed = {s.x, e.y};
        direction = {1, -1};
        break;
    case ResizeHandle::bottomLeft:
        fixed = {e.x, s.y};
        direction = {-1, 1};
        break;
    default:
        fixed = s;
        direction = {1, 1};
        break;
    }
    // The axis that asks for the larger box decides. For a box from (0.2, 0.2) to (0.6, 0.4) the
    // ratio is 2; its bottom right corner dragged to (0.7, 0.5) asks for 0.5 by x and 0.3 * 2 =
    // 0.6 by y, so the box becomes 0.6 by 0.3 and ends at (0.8, 0.5). The distances have no sign,
    // so a pointer past the fixed corner makes the box grow again instead of flipping it.
    const double width =
        std::max({std::abs(point.x - fixed.x), std::abs(point.y - fixed.y) * ratio, minimumLockedWidth});
    const double height = width / ratio;
    const Point moving{fixed.x + direction.x * width, fixed.y + direction.y * height};
    // Sorted, so start stays the top left corner whichever corner was dragged.
    annotation.start = {std::min(moving.x, fixed.x), std::min(moving.y, fixed.y)};
    annotation.end = {std::max(moving.x, fixed.x), std::max(moving.y, fixed.y)};
}

void resizeFree(ResizeHandle handle, Point point, ScreenshotAnnotation& annotation)
{
    // A corner sets one x and one y, a side just one of the four values. Nothing is sorted here: a
    // drag across the opposite edge leaves start beyond end.
    switch (handle) {
    case ResizeHandle::topLeft:
        annotation.start = point;
        break;
    case ResizeHandle::topRight:
        annotation.start.y = point.y;
        annotation.end.x = point.x;
        break;
    case ResizeHandle::bottomLeft:
        annotation.start.x = point.x;
        annotation.end.y = point.y;
        break;
    case ResizeHandle::bottomRight:
        annotation.end = point;
        break;
    case ResizeHandle::top:
        annotation.start.y = point.y;
        break;
    case ResizeHandle::bottom:
        annotation.end.y = point.y;
        break;
    case ResizeHandle::left:
        annotation.start.x = point.x;
        break;
    case ResizeHandle::right:
        annotation.end.x = point.x;
        break;
    default:
        break;
    }
}

} // namespace

bool isCornerHandle(ResizeHandle handle) { return std::ranges::find(cornerHandles, handle) != cornerHandles.end(); }

Rect annotationBounds(const ScreenshotAnnotation& annotation)
{
    // A stroke's extent comes from its points, not from start and end; (0.1, 0.5) and (0.3, 0.2)
    // give a box at (0.1, 0.2), 0.2 wide and 0.3 high. Without points it falls through to start
    // and end.
    if (annotation.tool == EditorTool::pencil && !annotation.points.empty()) {
        const auto [left, right] = std::ranges::minmax(annotation.points, {}, &Point::x);
        const auto [top, bottom] = std::ranges::minmax(annotation.points, {}, &Point::y);
        return {left.x, top.y, right.x - left.x, bottom.y - top.y};
    }
    if (annotation.tool == EditorTool::step)
        return {annotation.start.x - stepSide / 2, annotation.start.y - stepSide / 2, stepSide, stepSide};
    return rectSpanning(annotation.start, annotation.end);
}

Rect annotatedContentRect(std::span<const ScreenshotAnnotation> annotations)
{
    // Starts from the image itself, the unit square, so the result covers at least that and grows
    // only for annotations reaching past an edge. With no annotations it is just the image.
    Rect content{0, 0, 1, 1};
    for (const ScreenshotAnnotation& annotation : annotations)
        content = united(content, annotationBounds(annotation));
    return content;
}

std::optional<AnnotationID> hitTestAnnotation(std::span<const ScreenshotAnnotation> annotations, Point point)
{
    // Goes from last to first, so where annotations overlap the later one in the list is picked.
    for (auto each = annotations.rbegin(); each != annotations.rend(); ++each) {
        const ScreenshotAnnotation& annotation = *each;
        bool hit = false;
        if (isLineKind(annotation.tool)) {
            hit = distanceToSegment(point, annotation.start, annotation.end) <= lineHitTolerance;
        } else if (annotation.tool == EditorTool::pencil) {
            const auto& points = annotation.points;
            // Each segment needs the point before it, hence the start at 1, which also skips an
            // empty stroke. It stops at the first segment close enough.
            for (std::size_t i = 1; i < points.size() && !hit; ++i)
                hit = distanceToSegment(point, points[i - 1], points[i]) <= lineHitTolerance;
        } else {
            // Left and top edges inside, right and bottom edges outside.
            hit = grownBy(annotationBounds(annotation), boxHitMargin).contains(point);
        }
        if (hit)
            return annotation.id;
    }
    return std::nullopt;
}

std::vector<ResizeHandle> handlesOf(const ScreenshotAnnotation& annotation)
{
    std::vector<ResizeHandle> handles;
    if (isLineKind(annotation.tool))
        return {ResizeHandle::lineStart, ResizeHandle::lineEnd};
    // The tip is listed before the corners, in the order handleAt() tries them, and only when the
    // callout has a tail.
    if (annotation.tool == EditorTool::callout) {
        if (annotation.tailTip)
            handles.push_back(ResizeHandle::calloutTip);
        handles.insert(handles.end(), cornerHandles.begin(), cornerHandles.end());
        return handles;
    }
    if (!isBoxKind(annotation.tool))
        return {};
    handles.assign(cornerHandles.begin(), cornerHandles.end());
    if (annotation.tool == EditorTool::image)
        handles.insert(handles.end(), sideHandles.begin(), sideHandles.end());
    return handles;
}

Point handlePosition(const ScreenshotAnnotation& annotation, ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::lineStart:
        return annotation.start;
    case ResizeHandle::lineEnd:
        return annotation.end;
    case ResizeHandle::calloutTip:
        // Without a tail this gives the origin, which is no real position; handlesOf() does not
        // list the tip in that case.
        return annotation.tailTip.value_or(Point{});
    default:
        return boundsHandlePosition(annotationBounds(annotation), handle);
    }
}

std::optional<ResizeHandle> handleAt(const ScreenshotAnnotation& annotation, Point point)
{
    if (isLineKind(annotation.tool)) {
        // On a line shorter than the reach of both ends, the start wins. Line ends and the
        // callout's tip are grabbed within a circle, box handles within a square.
        if (distance(point, annotation.start) <= lineEndTolerance)
            return ResizeHandle::lineStart;
        if (distance(point, annotation.end) <= lineEndTolerance)
            return ResizeHandle::lineEnd;
        return std::nullopt;
    }
    if (annotation.tool == EditorTool::callout) {
        // Tried before the corners, so a tip lying on a corner can still be pulled away from it.
        if (annotation.tailTip && distance(point, *annotation.tailTip) <= calloutTipTolerance)
            return ResizeHandle::calloutTip;
        return boxHandleAt(annotation, point);
    }
    if (isBoxKind(annotation.tool))
        return boxHandleAt(annotation, point);
    return std::nullopt;
}

void applyResize(const ResizeState& state, Point point, ScreenshotAnnotation& annotation, bool shiftHeld)
{
    switch (state.handle) {
    case ResizeHandle::calloutTip:
        annotation.tailTip = point;
        return;
    case ResizeHandle::lineEnd:
        // The end that stays is read from the annotation itself, since this drag does not change
        // it. Shift matters only for line ends.
        annotation.end = movedLineEnd(annotation.start, point, shiftHeld);
        return;
    case ResizeHandle::lineStart:
        annotation.start = movedLineEnd(annotation.end, point, shiftHeld);
        return;
    default:
        break;
    }
    // Each call starts again from the box as the drag found it, so the result depends on the
    // pointer's present place and not on the steps before. Otherwise a lock turned off during a
    // drag would leave the locked size on the sides that the free resize does not set.
    annotation.start = state.originalStart;
    annotation.end = state.originalEnd;
    // Side handles resize freely even with the lock on, because a single side cannot keep the
    // ratio.
    if (state.lockAspect && isCornerHandle(state.handle))
        resizeLocked(state, point, annotation);
    else
        resizeFree(state.handle, point, annotation);
}

} // namespace tervalin::app
