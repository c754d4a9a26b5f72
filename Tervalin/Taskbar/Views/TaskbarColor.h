// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QColorSpace>

namespace tervalin::app {

// A colour's sRGB components with its opacity, each 0 to 1 for colours
// inside sRGB (an extended colour may lie beyond), from which the taskbar's
// tint colours are made.
struct RGBAComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const RGBAComponents&) const = default;
};

// The sRGB components of a picked colour given in `space` (the display's
// colour space for a colour picked on screen). A space that cannot be
// converted leaves the colour's own components.
RGBAComponents rgbaColor(const QColor& color, const QColorSpace& space = QColorSpace(QColorSpace::SRgb));

} // namespace tervalin::app
