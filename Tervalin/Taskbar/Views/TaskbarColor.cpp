// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarColor.h"

#include <QColorTransform>

namespace tervalin::app {

RGBAComponents rgbaColor(const QColor& color, const QColorSpace& space)
{
    QColor converted = color.toRgb();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        converted = space.transformationToColorSpace(QColorSpace(QColorSpace::SRgb)).map(color.toExtendedRgb());
    // Extended RGB stays as mapped, because plain RGB has no room for components outside 0 to 1,
    // which a wider space can yield.
    if (converted.spec() != QColor::ExtendedRgb)
        converted = converted.toRgb();
    return {converted.redF(), converted.greenF(), converted.blueF(), converted.alphaF()};
}

} // namespace tervalin::app
