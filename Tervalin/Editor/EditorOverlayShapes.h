// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/AnnotationShapes.h"
#include "Tervalin/Editor/EditorGeometry.h"

#include <array>
#include <vector>

namespace tervalin::app {

// The editing marks drawn over the annotations, in the units of an image
// area W × H (see AnnotationShapes.h).

// Circular handles on line ends and a callout's tail tip.
double circularHandleRadius(double W);

// The selection: a dashed outline 4 units outside the selected bounds `B`,
// and square handles on B's corners (then its sides' midpoints).
inline constexpr double selectionOutset = 4;
inline constexpr double selectionCornerRadius = 3;
// 6 on, 4 off; the dark dashes are shifted by 6 so that they cover the white
// gaps: along the outline, 4 white, then 6 dark, every 10 units.
inline constexpr std::array<double, 2> selectionDash{6, 4};
inline constexpr double selectionDarkDashPhase = 6;
double selectionLineWidth(double W);
double squareHandleSide(double W);
Rect selectionOutline(const Rect& bounds);
std::vector<Point> selectionHandlePoints(const Rect& bounds, bool sideHandles);

// The crop overlay for the crop rectangle C (drawing units): the shade
// outside it as four bands (the corners belong to the top and bottom ones),
// its border and the rule-of-thirds grid inside it.
std::array<Rect, 4> cropShadeBands(const Rect& crop, Size area);
double cropBorderWidth(double W);
double cropGridWidth(double W);
std::array<Segment, 4> cropThirdsGrid(const Rect& crop);

} // namespace tervalin::app
