// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/StatusDot.h"

#include "Platform/UI/QtText.h"
#include "VantrelDesign/Appearance.h"

#include <QPainter>

namespace vantrel::design {

namespace {

// Shows a status as a small tinted circle and speaks it through the accessible name. The name is
// set by the constructor and setStatus(), while the colour is looked up at each paint.
QString spokenLabel(VantrelStatus status)
{
    const std::string_view text = accessibilityLabel(status);
    return platform::toQString(text);
}

} // namespace

StatusDot::StatusDot(VantrelStatus status, QWidget* parent) : QWidget(parent), status_(status)
{
    setFixedSize(8, 8);
    setAccessibleName(spokenLabel(status));
}

void StatusDot::setStatus(VantrelStatus status)
{
    if (status == status_)
        return;
    // Stored before update(), as the paint reads status_ for its tint.
    status_ = status;
    setAccessibleName(spokenLabel(status));
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolve(tint(status_), appearanceOf(*this)));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace vantrel::design
