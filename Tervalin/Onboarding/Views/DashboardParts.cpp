// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/DashboardParts.h"

#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "Platform/UI/PlainText.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/StatusDot.h"
#include "VantrelDesign/TextColor.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tervalin::onboarding {

namespace {

using vantrel::design::VantrelStatus;
using vantrel::design::setTextColor;

} // namespace

// Builds the dashboard's cards, status tiles and pills, the grid that arranges items, and the
// hero's small layout picture. Cards and tiles are buttons that draw only their own face; child
// labels, icons and a pill show the rest. New data enters through a setter, which compares the
// status with the stored one before overwriting it, asks for a repaint if it differs, and then
// passes texts and tints on to the children. Paint handlers read the stored state, so hover and
// status changes only have to store a value and call update.
DashboardStatusPill::DashboardStatusPill(QWidget* parent)
    : QWidget(parent), title_(styledText(QString(), 10, QFont::DemiBold, Qt::black, this))
{
    setFixedHeight(20);
    auto* row = new QHBoxLayout(this);
    // The left margin keeps the label clear of the dot, which paintEvent draws itself: 8 of inset,
    // about 5 for the dot and 5 of gap.
    row->setContentsMargins(8 + 5 + 5, 0, 8, 0);
    row->addWidget(title_);
    // The pill lies on top of a card or tile that is itself the button, so the mouse must pass
    // through to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DashboardStatusPill::setStatus(VantrelStatus status, const QString& title)
{
    // The capsule shows the status alone; the label redraws itself when its
    // text or colour changes. The dashboard sets every status again on each
    // change of the model, most of them the same.
    if (status != status_)
        update();
    status_ = status;
    title_->setText(title);
    setTextColor(*title_, statusTint(status, *this));
    setAccessibleName(title);
}

QString DashboardStatusPill::title() const { return title_->text(); }

void DashboardStatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), height() / 2.0, statusTint(status_, *this, 0.14), Qt::transparent, 0);
    // The status dot at 0.62 of its 8 points.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(statusTint(status_, *this));
    const qreal diameter = 8 * 0.62;
    // The dot is 4.96 across, so in a pill 20 high it starts 7.52 from the top.
    painter.drawEllipse(QRectF(8, (height() - diameter) / 2, diameter, diameter));
}

FeatureSummaryCard::FeatureSummaryCard(QWidget* parent)
    : QAbstractButton(parent), symbol_(new platform::SymbolView(QString(), 17, tokenColor(Token::brandAccent))),
      pill_(new DashboardStatusPill(this)),
      title_(styledText(QString(), 14, QFont::Bold, semanticFor(SemanticStyle::primary, *this), this)),
      message_(styledText(QString(), 11, QFont::Normal, semanticFor(SemanticStyle::secondary, *this), this, true)),
      action_(styledText(QString(), 12, QFont::DemiBold, tokenColor(Token::brandAccent), this))
{
    setObjectName(QStringLiteral("featureSummaryCard"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(146);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->addWidget(new SymbolTile(symbol_, 34, 8, 0.14, this), 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(pill_, 0, Qt::AlignTop);
    column->addLayout(top);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(title_);
    texts->addWidget(message_);
    column->addLayout(texts);
    column->addStretch(1);
    column->addWidget(action_);
    // Lets the mouse through the labels to the card, so that a click on the text counts as a click
    // on the button.
    for (QWidget* child : {static_cast<QWidget*>(title_), static_cast<QWidget*>(message_),
                           static_cast<QWidget*>(action_)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FeatureSummaryCard::setCard(const FeatureCard& card)
{
    // The card's face shows its status alone; its labels and pill redraw
    // themselves when they change.
    if (card.status != card_.status)
        update();
    // Stored only after the comparison above, which needs the old status; paintEvent picks the
    // face from this copy.
    card_ = card;
    symbol_->setSymbolName(platform::toQString(card.symbolName));
    pill_->setStatus(card.status, platform::toQString(card.statusTitle));
    title_->setText(platform::toQString(card.title));
    message_->setText(platform::toQString(card.message));
    action_->setText(platform::toQString(card.actionTitle) + QStringLiteral(" \u203A"));
    setTextColor(*action_, tokenColor(card.grantsScreenRecording ? Token::warning : Token::brandAccent));
    // The button's own text is not painted, because paintEvent is overridden and draws only the
    // face; the visible title is the label.
    setText(platform::toQString(card.title));
    setAccessibleName(platform::toQString(card.title));
    setAccessibleDescription(platform::toQString(card.statusTitle + ". " + card.message));
}

QString FeatureSummaryCard::actionTitle() const { return platform::toQString(card_.actionTitle); }

// The layout's hint can grow the card for a longer message, but 214 by 146 stays the floor; the
// height matches the minimum set in the constructor.
QSize FeatureSummaryCard::sizeHint() const { return layout() ? layout()->sizeHint().expandedTo({214, 146}) : QSize(214, 146); }

void FeatureSummaryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    switch (card_.status) {
    case VantrelStatus::active:
        paintCard(painter, rect(), 8, tokenColor(Token::brandAccent, 0.08), tokenColor(Token::brandAccent, 0.24), 0.7);
        break;
    case VantrelStatus::needsAttention:
        paintCard(painter, rect(), 8, tokenColor(Token::warning, 0.1), tokenColor(Token::warning, 0.38), 0.7);
        break;
    case VantrelStatus::off:
        paintCard(painter, rect(), 8, semanticFor(SemanticStyle::primary, *this, 0.04),
                  semanticFor(SemanticStyle::primary, *this, 0.08), 0.7);
        break;
    }
}

DashboardStatusTile::DashboardStatusTile(const QString& title, const QString& symbolName, std::function<void()> onTap,
                                         QWidget* parent)
    : QAbstractButton(parent), title_(title), onTap_(std::move(onTap)),
      symbol_(new platform::SymbolView(symbolName, 14, Qt::gray)), pill_(new DashboardStatusPill(this)),
      actionRow_(new QWidget(this))
{
    setObjectName(QStringLiteral("dashboardStatusTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new SymbolTile(symbol_, 30, 8, 0.15, this));
    top->addStretch(1);
    top->addSpacing(6);
    top->addWidget(pill_);
    column->addLayout(top);
    QLabel* titleLabel = styledText(title, 13, QFont::DemiBold, semanticFor(SemanticStyle::primary, *this), this);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(titleLabel);
    auto* openRow = new QHBoxLayout(actionRow_);
    openRow->setContentsMargins(0, 0, 0, 0);
    openRow->setSpacing(3);
    openRow->addWidget(styledText(QStringLiteral("What to check \u203A"), 11, QFont::Medium, Qt::gray, actionRow_));
    openRow->addStretch(1);
    actionRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(actionRow_);
    setText(title);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        // Connected only when there is an action, since calling an empty std::function throws.
        connect(this, &QAbstractButton::clicked, this, [this] { onTap_(); });
    } else {
        // A tile without an action stays out of the tab order, as pressing it would do nothing.
        setFocusPolicy(Qt::NoFocus);
    }
}

void DashboardStatusTile::setTexts(const StatusTileTexts& texts)
{
    // The tile's face shows its status alone; its labels and pill redraw
    // themselves when they change.
    if (texts.status != texts_.status)
        update();
    texts_ = texts;
    const QColor tint = statusTint(texts.status, *this);
    symbol_->setColor(tint);
    pill_->setStatus(texts.status, platform::toQString(texts.badge));
    // The row's label is not kept as a member, so it is looked up among the row's children to take
    // the same tint as the icon.
    for (QLabel* label : actionRow_->findChildren<QLabel*>())
        setTextColor(*label, tint);
    actionRow_->setVisible(onTap_ && texts.status != VantrelStatus::active);
    // The detail holds what the helper sent as its status.
    setToolTip(platform::plainToolTip(platform::toQString(statusTileToolTip(texts.detail, static_cast<bool>(onTap_)))));
    setAccessibleName(platform::toQString(statusTileAccessibleName(title_.toStdString(), texts.badge, texts.detail)));
}

void DashboardStatusTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fill opacity is read at each paint, which is how the hover flag takes effect. The border
    // is stronger, 0.34 against 0.2, when the status is not active, so that such a tile stands
    // out.
    paintCard(painter, rect(), 9, semanticFor(SemanticStyle::primary, *this, fillOpacity()),
              statusTint(texts_.status, *this, texts_.status == VantrelStatus::active ? 0.2 : 0.34), 0.7);
}

void DashboardStatusTile::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // Without an action the hover flag stays false, so the tile does not brighten as if it could
    // be clicked.
    if (!onTap_)
        return;
    hovering_ = true;
    update();
}

void DashboardStatusTile::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent)
    : QWidget(parent), minimumColumnWidth_(minimumColumnWidth), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(spacing);
}

void AdaptiveGrid::addItem(QWidget* item)
{
    item->setParent(this);
    items_.push_back(item);
    // Zero is a count that relayout cannot arrive at, so this forces it past its early return;
    // otherwise a new item that leaves the column count unchanged would not be placed in the grid.
    columns_ = 0;
    relayout();
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AdaptiveGrid::relayout()
{
    const int spacing = grid_->horizontalSpacing();
    // A width of zero is taken as room for exactly three columns.
    const int available = width() > 0 ? width() : minimumColumnWidth_ * 3 + spacing * 2;
    // Columns of width w need one gap fewer than their number, so adding one gap to the width lets
    // each column cost w plus a gap. With a minimum of 214 and a spacing of 12, a width of 700
    // gives 712 / 226 = 3, and 665 gives 677 / 226 = 2. The lower bound of 1 covers a width below
    // one column and keeps the division below valid.
    const int columns = std::max(1, (available + spacing) / (minimumColumnWidth_ + spacing));
    // Most of a drag keeps the same column count, and the grid then stretches the items by itself
    // with nothing to place again.
    if (columns == columns_)
        return;
    columns_ = columns;
    // Taking a widget out of the layout does not delete it or change its parent, so the items can
    // be added again below.
    for (QWidget* item : items_)
        grid_->removeWidget(item);
    // QGridLayout does not drop columns once they exist. After going from three columns to two,
    // the empty third would keep its stretch and still take a share of the width, so all are reset
    // first.
    for (int column = 0; column < grid_->columnCount(); ++column)
        grid_->setColumnStretch(column, 0);
    // Fills row by row in the order of adding: with three columns, index 4 lands in row 1, column
    // 1.
    for (std::size_t index = 0; index < items_.size(); ++index)
        grid_->addWidget(items_[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    for (int column = 0; column < columns; ++column)
        grid_->setColumnStretch(column, 1);
}

// The size is the sum of the parts that paintEvent places by fixed numbers, 138 by 86, so the two
// must change together.
DashboardSnapPreview::DashboardSnapPreview(QWidget* parent) : QWidget(parent) { setFixedSize(8 + 66 + 8 + 48 + 8, 86); }

void DashboardSnapPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), 8, semanticFor(SemanticStyle::primary, *this, 0.04), Qt::transparent, 0);
    paintCard(painter, QRectF(8, 8, 66, 70), 5, tokenColor(Token::brandAccent, 0.55), Qt::transparent, 0);
    // The right column starts at 8 + 66 + 8 = 82. Its two quarters of 31 and the gap of 8 add up
    // to the 70 of the left half, so the bottoms line up.
    paintCard(painter, QRectF(82, 8, 48, 31), 5, tokenColor(Token::brandAccent, 0.42), Qt::transparent, 0);
    paintCard(painter, QRectF(82, 47, 48, 31), 5, tokenColor(Token::brandAccent, 0.26), Qt::transparent, 0);
}

} // namespace tervalin::onboarding
