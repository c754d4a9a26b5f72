// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorImageTransform.h"

#include "Tervalin/Editor/AnnotationGeometry.h"

#include "Platform/Capture/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace tervalin::app {

// Flips, turns and crops a picture together with the annotations that lie on it. Points are
// normalised, so transformedPoint needs no image size; a right turn sends (0.25, 0.5) to (0.5,
// 0.25), the same direction in which transformedPixels moves the pixels. For a crop,
// croppedAnnotations remaps the points, cropPixelRect turns the rectangle into whole pixels and
// cutImage copies a pixel rectangle out. The two halves must agree, or annotations drift off what
// they mark.
Point transformedPoint(Point point, EditorImageTransform transform)
{
    switch (transform) {
    case EditorImageTransform::flipHorizontal:
        return {1 - point.x, point.y};
    case EditorImageTransform::flipVertical:
        return {point.x, 1 - point.y};
    case EditorImageTransform::rotateRight:
        return {1 - point.y, point.x};
    case EditorImageTransform::rotateLeft:
        return {point.y, 1 - point.x};
    }
    return point;
}

// The result is built by appending, so rows have to be produced from top to bottom. The source
// must hold width times height pixels, as the row pointers are computed without a check.
platform::CapturedImage transformedPixels(const platform::CapturedImage& source, EditorImageTransform transform)
{
    const int width = source.width;
    const int height = source.height;
    const std::uint32_t* from = source.pixels.data();
    const auto row = [&](int y) { return from + static_cast<std::ptrdiff_t>(y) * width; };
    platform::CapturedImage out;
    switch (transform) {
    case EditorImageTransform::flipHorizontal:
    case EditorImageTransform::flipVertical: {
        const bool horizontal = transform == EditorImageTransform::flipHorizontal;
        out = {width, height, platform::pixelRoom(source.pixels.size())};
        for (int y = 0; y < height; ++y) {
            // A vertical flip reads the source from its last row up: with 3 rows, result row 0
            // comes from source row 2. A horizontal flip keeps the row order and reverses each
            // line.
            const std::uint32_t* line = row(horizontal ? y : height - 1 - y);
            if (horizontal)
                out.pixels.insert(out.pixels.end(), std::reverse_iterator(line + width), std::reverse_iterator(line));
            else
                out.pixels.insert(out.pixels.end(), line, line + width);
        }
        return out;
    }
    case EditorImageTransform::rotateRight:
    case EditorImageTransform::rotateLeft: {
        // A band of 64 rows of the result at a time, made in a buffer that
        // stays in the cache while the source is read row by row, then
        // appended: the result is written once, in order.
        constexpr int band = 64;
        const bool right = transform == EditorImageTransform::rotateRight;
        const int turnedWidth = height;
        const int turnedHeight = width;
        out = {turnedWidth, turnedHeight, platform::pixelRoom(source.pixels.size())};
        // The buffer is reused for each band without clearing, because every cell of the rows in
        // use is overwritten.
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(band) * turnedWidth);
        for (int top = 0; top < turnedHeight; top += band) {
            // The last band may be shorter: a source 150 wide gives bands of 64, 64 and 22 rows.
            const int count = std::min(band, turnedHeight - top);
            // A quarter turn right puts pixel (x, y) at (height - 1 - y, x);
            // one left at (y, width - 1 - x). Row `top + r` of the result
            // so holds column `top + r` (right) or `width - 1 - top - r`
            // (left) of the source.
            const int firstColumn = right ? top : width - top - count;
            for (int y = 0; y < height; ++y) {
                const std::uint32_t* line = row(y) + firstColumn;
                const int to = right ? height - 1 - y : y;
                for (int i = 0; i < count; ++i) {
                    // For a left turn the columns run against the result rows. With width 150 and
                    // top 0, firstColumn is 86, so i = 0 reads column 86, which belongs in row 63,
                    // and i = 63 reads column 149, which belongs in row 0.
                    const int r = right ? i : count - 1 - i;
                    rows[static_cast<std::size_t>(r) * turnedWidth + to] = line[i];
                }
            }
            // Only the rows filled this time are appended; in a short last band the rest still
            // hold pixels of the band before.
            out.pixels.insert(out.pixels.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count) * turnedWidth);
        }
        return out;
    }
    }
    // Reached only for a value outside the enumerators, and then returns an empty image.
    return out;
}

void mapAnnotationPoints(ScreenshotAnnotation& annotation, const std::function<Point(Point)>& map)
{
    annotation.start = map(annotation.start);
    annotation.end = map(annotation.end);
    for (Point& point : annotation.points)
        point = map(point);
    // The tip is optional, and one that is not set stays unset.
    if (annotation.tailTip)
        annotation.tailTip = map(*annotation.tailTip);
}

namespace {

// Strict comparisons: rectangles that merely share an edge do not intersect.
bool intersects(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

std::vector<ScreenshotAnnotation> croppedAnnotations(std::span<const ScreenshotAnnotation> annotations, const Rect& crop)
{
    std::vector<ScreenshotAnnotation> kept;
    for (const ScreenshotAnnotation& annotation : annotations) {
        if (annotation.tool == EditorTool::image || !intersects(annotationBounds(annotation), crop))
            continue;
        // Works on a copy, so the caller's annotations keep their old coordinates.
        ScreenshotAnnotation mapped = annotation;
        // The crop's width and height are divisors and must not be zero. With a crop from 0.25
        // that is 0.5 wide, x = 0.5 stays 0.5, while x = 0.9 comes to 1.3 and is pulled back to 1.
        mapAnnotationPoints(mapped, [&crop](Point p) {
            return Point{std::clamp((p.x - crop.minX()) / crop.width(), 0.0, 1.0),
                         std::clamp((p.y - crop.minY()) / crop.height(), 0.0, 1.0)};
        });
        kept.push_back(std::move(mapped));
    }
    return kept;
}

PixelRect cropPixelRect(const Rect& crop, const Rect& bounds, Size pixels)
{
    const double x = (crop.minX() - bounds.minX()) / bounds.width() * pixels.width;
    const double y = (crop.minY() - bounds.minY()) / bounds.height() * pixels.height;
    const double right = x + crop.width() / bounds.width() * pixels.width;
    const double bottom = y + crop.height() / bounds.height() * pixels.height;
    // The size is measured from the rounded origin, so that partly covered pixels on both sides
    // are included: a span from 25.5 to 75.5 starts at 25 and is 51 wide.
    const double left = std::floor(x);
    const double top = std::floor(y);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::ceil(right) - left),
            static_cast<int>(std::ceil(bottom) - top)};
}

std::optional<EditorImage> cutImage(const EditorImage& image, PixelRect rect)
{
    if (!image.hasBitmap())
        return std::nullopt;
    const platform::CapturedImage& source = *image.bitmap;
    // The far edges are taken from the unclipped origin, so clipping on the left also shortens the
    // cut: x = -3 with width 10 leaves columns 0 to 6.
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, source.width);
    const int bottom = std::min(rect.y + rect.height, source.height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    platform::CapturedImage cut{right - left, bottom - top, {}};
    // Reserving the whole size up front keeps the row inserts from reallocating.
    cut.pixels.reserve(static_cast<std::size_t>(cut.width) * cut.height);
    for (int y = top; y < bottom; ++y) {
        const auto row = source.pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.width;
        cut.pixels.insert(cut.pixels.end(), row + left, row + right);
    }
    return EditorImage::fromPixels(std::move(cut));
}

} // namespace tervalin::app
