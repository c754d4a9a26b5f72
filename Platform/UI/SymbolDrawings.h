// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

namespace platform::symbols {

// Outlines of the symbols that are drawn rather than taken from an icon
// theme: either no theme icon says the same thing (a check in a filled
// circle), or the theme lacks the name. Each is a filled path on a 24 by 24
// grid, strokes 2 units wide like the symbolic icons of the themes, so
// drawn and theme symbols sit together. Callers scale the path to the size
// they paint.
QPainterPath checkmark();
QPainterPath checkmarkCircleFill();
QPainterPath xmark();
QPainterPath xmarkCircleFill();
QPainterPath exclamationmarkTriangleFill();
QPainterPath infoCircle();
QPainterPath magnifyingGlass();
QPainterPath plus();
QPainterPath minus();
QPainterPath chevronLeft();
QPainterPath chevronRight();
QPainterPath chevronUp();
QPainterPath chevronDown();
QPainterPath pin();
QPainterPath pinSlash();
QPainterPath appDashed();
// The editor's tools.
QPainterPath cursorArrow();
QPainterPath arrowUpRight();
QPainterPath lineDiagonal();
QPainterPath ruler();
QPainterPath rectangleOutline();
QPainterPath circleOutline();
QPainterPath squareFill();
QPainterPath numberCircle();
QPainterPath crop();
QPainterPath lineWeight();
QPainterPath scribble();
QPainterPath highlighter();
QPainterPath speechBubble();
// A rounded square outline, for names nothing else knows.
QPainterPath placeholder();

} // namespace platform::symbols
