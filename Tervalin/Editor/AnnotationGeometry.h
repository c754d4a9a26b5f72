// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <optional>
#include <span>
#include <vector>

namespace tervalin::app {

// The grips of an annotation that a drag reshapes it by. Corners first, then
// sides, then the ends of a line and a callout's tail tip; new cases go at
// the end.
enum class ResizeHandle {
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    top,
    bottom,
    left,
    right,
    lineStart,
    lineEnd,
    calloutTip,
};

bool isCornerHandle(ResizeHandle handle);

// A handle drag in progress: the rectangle of the annotation when it was
// grabbed, so every drag event reshapes that rectangle rather than the
// previous event's result.
struct ResizeState {
    AnnotationID id;
    ResizeHandle handle = ResizeHandle::bottomRight;
    // Top-left and bottom-right corners of the bounds at the grab.
    Point originalStart;
    Point originalEnd;
    // A corner of a placed picture keeps the picture's proportions.
    bool lockAspect = false;

    bool operator==(const ResizeState&) const = default;
};

// The rectangle an annotation covers, in normalised image coordinates.
Rect annotationBounds(const ScreenshotAnnotation& annotation);
// The union of the unit square (the image) with every annotation's bounds.
Rect annotatedContentRect(std::span<const ScreenshotAnnotation> annotations);
// The id of the top-most annotation under `point` (later ones lie above
// earlier ones), or none.
std::optional<AnnotationID> hitTestAnnotation(std::span<const ScreenshotAnnotation> annotations, Point point);

// The handles an annotation of this kind offers, in the order they are
// tested and drawn; steps and pencil strokes have none. A callout offers
// its tail tip only when it has one.
std::vector<ResizeHandle> handlesOf(const ScreenshotAnnotation& annotation);
// Where a handle sits on an annotation.
Point handlePosition(const ScreenshotAnnotation& annotation, ResizeHandle handle);
// The handle under `point`, or none.
std::optional<ResizeHandle> handleAt(const ScreenshotAnnotation& annotation, Point point);

// Reshapes `annotation` for its handle dragged to `point`. `shiftHeld` keeps
// a dragged line end horizontal or vertical.
void applyResize(const ResizeState& state, Point point, ScreenshotAnnotation& annotation, bool shiftHeld);

} // namespace tervalin::app
