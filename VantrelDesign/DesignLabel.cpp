// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/DesignLabel.h"

#include "VantrelDesign/Appearance.h"

#include <QEvent>

namespace vantrel::design {

DesignLabel::DesignLabel(const QString& text, FontToken font, DesignColor color, QWidget* parent)
    : QLabel(text, parent), color_(color)
{
    setFont(fontFor(font));
    setTextFormat(Qt::PlainText);
    applyColor();
}

void DesignLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void DesignLabel::applyColor()
{
    const QColor wanted = resolve(color_, appearanceOf(*this));
    // Setting the palette sends another palette change; the comparison ends
    // the exchange there.
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette own = palette();
    own.setColor(QPalette::WindowText, wanted);
    setPalette(own);
}

} // namespace vantrel::design
