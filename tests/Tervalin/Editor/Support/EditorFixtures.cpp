// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <memory>
#include <utility>

namespace tervalin::app::testing {

// Builds the pictures and annotations that the editor tests share. Pictures are filled as pixel
// vectors and moved into an EditorImage.
EditorImage solidImage(int width, int height, std::uint32_t pixel)
{
    // Widening the width first makes the product a size_t, so it cannot overflow int.
    platform::CapturedImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
    return EditorImage::fromPixels(std::move(image));
}

EditorImage coordinateImage(int width, int height)
{
    platform::CapturedImage image{width, height, {}};
    image.pixels.reserve(static_cast<std::size_t>(width) * height);
    // Pixels are appended row by row. The pixel at (54, 34) becomes 0xff362200; x = 300 wraps to
    // 44, so places are unique only up to 256 pixels a side.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(0xff000000u | (static_cast<std::uint32_t>(x & 0xff) << 16)
                                   | (static_cast<std::uint32_t>(y & 0xff) << 8));
    }
    return EditorImage::fromPixels(std::move(image));
}

ScreenshotAnnotation annotation(EditorTool tool, Point start, Point end, std::string id)
{
    ScreenshotAnnotation made;
    made.id = id.empty() ? platform::makeUuid() : std::move(id);
    made.tool = tool;
    made.start = start;
    made.end = end;
    return made;
}

ScreenshotAnnotation pencil(std::vector<Point> points, std::string id)
{
    // The ends are read before the points are moved below; an empty stroke gets default points
    // instead of calling front() on nothing.
    ScreenshotAnnotation made = annotation(EditorTool::pencil, points.empty() ? Point{} : points.front(),
                                           points.empty() ? Point{} : points.back(), std::move(id));
    made.points = std::move(points);
    return made;
}

} // namespace tervalin::app::testing
