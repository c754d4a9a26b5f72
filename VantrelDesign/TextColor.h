// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace vantrel::design {

// Gives the widget's text (or another role) a colour of its own, keeping the
// rest of the palette it inherits.
inline void setTextColor(QWidget& widget, const QColor& color, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = widget.palette();
    palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace vantrel::design
