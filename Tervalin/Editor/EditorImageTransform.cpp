#include "Tervalin/Editor/EditorImageTransform.h"

#include "Tervalin/Editor/AnnotationGeometry.h"

#include "Platform/Capture/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tervalin::app {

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
        out = {width, height, platform::transparentPixels(source.pixels.size())};
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* line = row(horizontal ? y : height - 1 - y);
            std::uint32_t* to = out.pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
            if (horizontal)
                std::reverse_copy(line, line + width, to);
            else
                std::copy_n(line, width, to);
        }
        return out;
    }
    case EditorImageTransform::rotateRight:
    case EditorImageTransform::rotateLeft: {
        // In square tiles, so that the rows read and the columns written
        // both stay in the cache.
        constexpr int tile = 64;
        const bool right = transform == EditorImageTransform::rotateRight;
        out = {height, width, platform::transparentPixels(source.pixels.size())};
        std::uint32_t* to = out.pixels.data();
        for (int top = 0; top < height; top += tile) {
            const int bottom = std::min(top + tile, height);
            for (int left = 0; left < width; left += tile) {
                const int end = std::min(left + tile, width);
                for (int y = top; y < bottom; ++y) {
                    const std::uint32_t* line = row(y);
                    // A quarter turn right puts pixel (x, y) at (height - 1 - y, x);
                    // one left at (y, width - 1 - x).
                    for (int x = left; x < end; ++x) {
                        const std::ptrdiff_t at = right ? static_cast<std::ptrdiff_t>(x) * height + (height - 1 - y)
                                                        : static_cast<std::ptrdiff_t>(width - 1 - x) * height + y;
                        to[at] = line[x];
                    }
                }
            }
        }
        return out;
    }
    }
    return out;
}

void mapAnnotationPoints(ScreenshotAnnotation& annotation, const std::function<Point(Point)>& map)
{
    annotation.start = map(annotation.start);
    annotation.end = map(annotation.end);
    for (Point& point : annotation.points)
        point = map(point);
    if (annotation.tailTip)
        annotation.tailTip = map(*annotation.tailTip);
}

namespace {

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
        ScreenshotAnnotation mapped = annotation;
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
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, source.width);
    const int bottom = std::min(rect.y + rect.height, source.height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    platform::CapturedImage cut{right - left, bottom - top, {}};
    cut.pixels.reserve(static_cast<std::size_t>(cut.width) * cut.height);
    for (int y = top; y < bottom; ++y) {
        const auto row = source.pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.width;
        cut.pixels.insert(cut.pixels.end(), row + left, row + right);
    }
    return EditorImage::fromPixels(std::move(cut));
}

} // namespace tervalin::app
