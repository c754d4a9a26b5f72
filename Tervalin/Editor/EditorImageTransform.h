// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tervalin::app {

// The direction of a pixel transform of the base image.
enum class EditorImageTransform : std::uint8_t {
    flipHorizontal = 0,
    flipVertical = 1,
    // A quarter turn clockwise as seen on screen.
    rotateRight = 2,
    rotateLeft = 3,
};

// Where a normalised point of the image lands after the transform.
Point transformedPoint(Point point, EditorImageTransform transform);

// The pixels turned or flipped, written straight into the buffer the editor
// keeps.
platform::CapturedImage transformedPixels(const platform::CapturedImage& source, EditorImageTransform transform);

// Runs every point of the annotation (start, end, the stroke's points and a
// callout's tip) through `map`.
void mapAnnotationPoints(ScreenshotAnnotation& annotation, const std::function<Point(Point)>& map);

// The annotations that a crop to `crop` keeps, in order: pictures go (the
// cut pixels already hold them), and so does everything outside the crop;
// the others are mapped into the crop, each point pulled onto its edge.
std::vector<ScreenshotAnnotation> croppedAnnotations(std::span<const ScreenshotAnnotation> annotations, const Rect& crop);

// The pixel rectangle of `crop` in a render of the content bounds `bounds`
// that is `pixels` large: the origin rounded down and the far edges up.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};
PixelRect cropPixelRect(const Rect& crop, const Rect& bounds, Size pixels);

// The part of the picture inside `rect` (clipped to it), or none when
// nothing of it is inside.
std::optional<EditorImage> cutImage(const EditorImage& image, PixelRect rect);

} // namespace tervalin::app
