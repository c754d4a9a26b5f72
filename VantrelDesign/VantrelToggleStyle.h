// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

class QAbstractButton;

namespace vantrel::design {

// The toggle style of the design system for any check box of the
// application: the label first, then the switch (the same switch as
// ToggleSwitch's). A tap (click or space key) moves the knob with the spring;
// a value set from outside shows at once. The style draws check boxes only
// and leaves every other control to the style beneath it, so a whole window
// may take it. The caller owns it and keeps it alive while widgets use it.
class VantrelToggleStyle : public QProxyStyle {
    Q_OBJECT

public:
    VantrelToggleStyle();

    // Where the knob of `toggle` is, 0 off to 1 on (past either end while
    // the spring overshoots); the checked state for a toggle this style
    // does not draw.
    static qreal knobPosition(const QAbstractButton& toggle);

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
};

// Gives every widget of the application this style, as the application does
// at its start, so that whatever measures its windows measures what users
// see. The application owns the style from then on.
void installApplicationStyle();

} // namespace vantrel::design
