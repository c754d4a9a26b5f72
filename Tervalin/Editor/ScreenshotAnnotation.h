// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/EditorTool.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// An annotation's identity: a UUID in its canonical text form, fixed when
// the annotation is made.
using AnnotationID = std::string;

// One mark drawn over the base image. Geometry is normalised to the base
// image: (0, 0) is its top-left and (1, 1) its bottom-right corner, y grows
// downwards, and values outside 0 to 1 reach beyond the image. So a mark
// keeps its place when the image is replaced by one of another pixel size.
struct ScreenshotAnnotation {
    AnnotationID id;
    EditorTool tool = EditorTool::rectangle;
    // First corner, or the start of a line, arrow or ruler.
    Point start;
    // Opposite corner, or the end of a line, arrow or ruler.
    Point end;
    EditorColor color = editorColors::red;
    // A text box's, callout's or ruler's text; empty for the other kinds.
    std::string text;
    // A step marker's number.
    int number = 0;
    // Text size, as a fraction of the image's height.
    double fontHeight = 0.05;
    bool hasBorder = false;
    // A pencil stroke's path.
    std::vector<Point> points;
    // Multiplier of the kind's stroke width.
    double strokeScale = 1.0;
    bool filled = false;
    // The picture of an `image` annotation.
    std::optional<EditorImage> image;
    // The tip of a callout's tail.
    std::optional<Point> tailTip;

    bool operator==(const ScreenshotAnnotation&) const = default;
};

} // namespace tervalin::app
