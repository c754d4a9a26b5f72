// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/CardPainter.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace tervalin::settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

} // namespace

// Supplies the blocks that settings panels are put together from: a scrolling column, a title
// header, a captioned group on a card, and the painted rectangle behind that card. A panel calls
// PanelFrame::fill() and adds its parts to the returned frame's column(); controls go into a
// group's content(). Widgets and layouts belong to their Qt parents, so nothing here deletes them
// except clearLayout(), which empties a layout for a rebuild.
RoundedFill::RoundedFill(qreal radius, std::function<QColor(const QWidget&)> color, QWidget* parent)
    : QWidget(parent), radius_(radius), color_(std::move(color))
{
}

// Has the signature of the colour callback, so it can be passed to the constructor as it is, as
// SettingsGroup does.
QColor RoundedFill::regularMaterial(const QWidget& widget)
{
    return vantrel::design::resolve(
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::regularMaterial), widget);
}

void clearLayout(QLayout& layout)
{
    // takeAt(0) moves the remaining items up and gives null once the layout is empty, which ends
    // the loop.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop, so without hide() the old widget could still
            // be seen among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // After takeAt() the item belongs to the caller. It is only the layout's entry, so it can
        // go at once while its widget waits. Widgets inside a nested layout are not reached, so
        // rows need to be added as widgets.
        delete item;
    }
}

void RoundedFill::paintEvent(QPaintEvent*)
{
    // `color_` is called without a check and must be set.
    QPainter painter(this);
    vantrel::design::paintCard(painter, QRectF(rect()), radius_, color_(*this));
}

PanelHeader::PanelHeader(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* titleLabel = new DesignLabel(title, FontToken{18, FontWeight::semibold},
                                       DesignColor::semantic(SemanticStyle::primary), this);
    titleLabel->setObjectName(QStringLiteral("panelHeaderTitle"));
    // Plain text keeps Qt from reading a title with tags in it as rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    auto* subtitleLabel =
        new DesignLabel(subtitle, FontToken{13}, DesignColor::semantic(SemanticStyle::secondary), this);
    subtitleLabel->setObjectName(QStringLiteral("panelHeaderSubtitle"));
    subtitleLabel->setTextFormat(Qt::PlainText);
    subtitleLabel->setWordWrap(true);
    layout->addWidget(titleLabel);
    layout->addWidget(subtitleLabel);
}

SettingsGroup::SettingsGroup(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QFont captionFont = vantrel::design::fontFor(FontToken{10});
    captionFont.setBold(true);
    auto* caption =
        new DesignLabel(title.toUpper(), FontToken{10}, DesignColor::semantic(SemanticStyle::tertiary), this);
    // Set after construction so that the bold font replaces the one the label got from its token.
    caption->setFont(captionFont);
    caption->setObjectName(QStringLiteral("settingsGroupCaption"));
    caption->setTextFormat(Qt::PlainText);
    auto* card = new RoundedFill(12, RoundedFill::regularMaterial, this);
    // The layout sits on the card, so controls added through content() become the card's children
    // and are drawn over its fill.
    content_ = new QVBoxLayout(card);
    content_->setContentsMargins(12, 12, 12, 12);
    content_->setSpacing(8);
    layout->addWidget(caption);
    layout->addWidget(card);
}

// Finds the label by its object name, which must stay the same as in the constructor, or the
// lookup gives null. The text comes back in capitals: "Keys" as "KEYS".
QString SettingsGroup::caption() const
{
    return findChild<QLabel*>(QStringLiteral("settingsGroupCaption"))->text();
}

PanelFrame::PanelFrame(int padding, int maximumWidth, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The page follows the viewport's width. With padding 20 and a maximum of 700, a viewport of
    // 600 gives the column 560; one of 1000 gives it 700 and leaves 260 to the stretch.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(scroll);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(padding, padding, padding, padding);
    auto* columnHolder = new QWidget(page);
    columnHolder->setMaximumWidth(maximumWidth);
    column_ = new QVBoxLayout(columnHolder);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(18);
    // The column takes the width up to its maximum at the leading edge, the
    // stretch after it the rest. Aligned to the left it would be laid out
    // narrower than the width its height was measured at, and its wrapped
    // texts would lose the lines that the narrower width adds.
    pageLayout->addWidget(columnHolder, 1, Qt::AlignTop);
    pageLayout->addStretch(0);
    scroll->setWidget(page);
    outer->addWidget(scroll);
}

// `panel` must not have a layout yet, since Qt refuses a second one. The frame belongs to `panel`,
// so the reference is good only as long as the panel lives.
PanelFrame& PanelFrame::fill(QWidget& panel, int padding, int maximumWidth)
{
    auto* outer = new QVBoxLayout(&panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PanelFrame(padding, maximumWidth, &panel);
    outer->addWidget(frame);
    return *frame;
}

} // namespace tervalin::settings
