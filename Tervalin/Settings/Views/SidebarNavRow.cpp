// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SidebarNavRow.h"

#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/StatusDot.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::settings {

// Builds a row from its section's title, symbol and raw value, and keeps the selection and the
// status as the two inputs of its look. The constructor and both setters end in applyLook(), which
// restyles the symbol, title and dot and asks for a repaint; paintEvent() then draws just the
// plate beneath them. Clicks reach the owner through the signals of QAbstractButton.
SidebarNavRow::SidebarNavRow(app::SettingsSection section, bool selected,
                             std::optional<vantrel::design::VantrelStatus> status, QWidget* parent)
    : QAbstractButton(parent), section_(section), selected_(selected), status_(status)
{
    const std::string_view title = app::title(section);
    const QString titleText = platform::toQString(title);
    setText(titleText);
    setAccessibleName(titleText);
    // Only the pointer is passed on, so fromUtf8() reads up to a terminating zero, which the raw
    // value must have.
    setObjectName(QStringLiteral("sidebarRow-") + QString::fromUtf8(app::rawValue(section).data()));
    setFixedHeight(30);
    // As wide as the list, but narrower rather than cut by the list's
    // scroll bar when a low window leaves the rows no room down.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A click on a row leaves the keyboard focus where it was, in a text field for example.
    setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 0, 9, 0);
    layout->setSpacing(9);
    const std::string_view symbol = app::symbolName(section);
    symbol_ = new platform::SymbolView(platform::toQString(symbol), 14, Qt::white, this);
    symbol_->setFixedWidth(18);
    title_ = new QLabel(titleText, this);
    title_->setTextFormat(Qt::PlainText);
    // The dot at 0.62 of its 8 points.
    dot_ = new vantrel::design::StatusDot(status.value_or(vantrel::design::VantrelStatus::off), this);
    dot_->setFixedSize(5, 5);
    layout->addWidget(symbol_);
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addWidget(dot_);
    // Clicks belong to the row, not to its parts.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
}

void SidebarNavRow::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    applyLook();
}

void SidebarNavRow::setStatus(std::optional<vantrel::design::VantrelStatus> status)
{
    // Two empty optionals compare equal, so a row that stays without a status is not restyled
    // again.
    if (status == status_)
        return;
    status_ = status;
    applyLook();
}

void SidebarNavRow::applyLook()
{
    const QColor foreground = selected_ ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.76f);
    symbol_->setColor(foreground);
    title_->setFont(vantrel::design::fontFor(
        {13, selected_ ? vantrel::design::FontWeight::semibold : vantrel::design::FontWeight::medium}));
    vantrel::design::setTextColor(*title_, foreground);
    // An empty optional must not be dereferenced. The dot then keeps its last status, or the off
    // it was made with, and is hidden by the next step.
    if (status_)
        dot_->setStatus(*status_);
    dot_->setVisible(status_.has_value());
    update();
}

void SidebarNavRow::paintEvent(QPaintEvent*)
{
    // An unselected row paints no background of its own, so the sidebar's shows through.
    if (!selected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, settingsColors().brandAccent);
}

} // namespace tervalin::settings
