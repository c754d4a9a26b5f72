#include "Tervalin/Settings/Views/SidebarNavRow.h"

#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/StatusDot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::settings {

SidebarNavRow::SidebarNavRow(app::SettingsSection section, bool selected,
                             std::optional<vantrel::design::VantrelStatus> status, QWidget* parent)
    : QAbstractButton(parent), section_(section), selected_(selected), status_(status)
{
    const std::string_view title = app::title(section);
    const QString titleText = QString::fromUtf8(title.data(), static_cast<int>(title.size()));
    setText(titleText);
    setAccessibleName(titleText);
    setObjectName(QStringLiteral("sidebarRow-") + QString::fromUtf8(app::rawValue(section).data()));
    setFixedHeight(30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);

    const QColor foreground = selected ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.76f);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 0, 9, 0);
    layout->setSpacing(9);
    const std::string_view symbol = app::symbolName(section);
    auto* symbolView = new platform::SymbolView(QString::fromUtf8(symbol.data(), static_cast<int>(symbol.size())), 14,
                                                foreground, this);
    symbolView->setFixedWidth(18);
    auto* label = new QLabel(titleText, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = vantrel::design::fontFor({13, selected ? vantrel::design::FontWeight::semibold
                                                        : vantrel::design::FontWeight::medium});
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
    layout->addWidget(symbolView);
    layout->addWidget(label);
    layout->addStretch(1);
    if (status) {
        // The dot at 0.62 of its 8 points.
        auto* dot = new vantrel::design::StatusDot(*status, this);
        dot->setFixedSize(5, 5);
        layout->addWidget(dot);
    }
    // Clicks belong to the row, not to its parts.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SidebarNavRow::paintEvent(QPaintEvent*)
{
    if (!selected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, settingsColors().brandAccent);
}

} // namespace tervalin::settings
