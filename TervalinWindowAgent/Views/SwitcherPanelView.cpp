// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SwitcherPanelView.h"

#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "TervalinWindowAgent/Views/SwitcherCardView.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Turns the switcher's published presentations into widgets on one floating panel. The follower is
// given three steps: rebuild() loads and arranges the cards and brings the panel up, refresh()
// alters the cards in place, and hidePanel() takes the panel away. Cards are made on demand in
// kept_ and used again, while cards_ and records_ are refilled by rebuild() in the order of the
// presentation's cards. That shared index is also what a card passes back on a press, from where
// it goes to the model.
constexpr qreal glassRadius = 22;

// The panel's dark glass, drawn in one piece with its rounded corners.
class HeadsUpBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half the width of the 1 wide outline, so that the stroke stays inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), glassRadius, glassRadius);
        painter.fillPath(shape, QColor(28, 28, 30, 224));
        painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
        painter.drawPath(shape);
    }
};

// The colours are taken from the parent's palette once and written into the style sheet as text,
// so a later change of palette does not reach the notice.
QLabel* makeFallbackNotice(QWidget* parent)
{
    // The length is passed along, so the text needs no terminating zero.
    auto* notice = new QLabel(QString::fromUtf8(SwitcherPanel::fallbackNotice.data(),
                                                static_cast<qsizetype>(SwitcherPanel::fallbackNotice.size())),
                              parent);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    notice->setFont(font);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFixedHeight(30);
    notice->setMinimumWidth(360);
    const QColor text = systemColor(SystemColor::secondaryLabel, 1, parent->palette());
    const QColor back = systemColor(SystemColor::controlBackground, 0.72, parent->palette());
    // HexArgb keeps the alpha in the colour's name; the plain form would turn the 0.72 background
    // opaque.
    notice->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 0 12px; }")
                              .arg(text.name(QColor::HexArgb), back.name(QColor::HexArgb)));
    return notice;
}

} // namespace

SwitcherPanelView::SwitcherPanelView(std::shared_ptr<WindowAgentController> controller)
    : controller_(std::move(controller)), panel_(std::make_unique<platform::FloatingPanel>())
{
    // Set before any child is made: the cards and the notice work out colours from their inherited
    // palette while they are built, and would otherwise keep those of the application's palette.
    panel_->setPalette(platform::headsUpPalette(QApplication::palette()));
    panel_->setWindowTitle(QStringLiteral("Window Switcher"));
    auto* frame = new QVBoxLayout(panel_.get());
    frame->setContentsMargins(0, 0, 0, 0);
    // The panel keeps the size the model gives it, also when the cards need
    // more than the largest panel allows.
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    auto* glass = new HeadsUpBackground(panel_.get());
    frame->addWidget(glass);
    outer_ = new QVBoxLayout(glass);
    outer_->setContentsMargins(22, 26, 22, 18);
    outer_->setSpacing(14);
    outer_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rows_ = new QWidget(glass);
    outer_->addWidget(rows_, 0, Qt::AlignHCenter);

    // Made last, because its steps use the panel, the layout and the card area created above.
    follower_ = std::make_unique<PresentationFollower<SwitcherPresentation>>(
        controller_->switcherPanel().presentation(),
        PresentationFollower<SwitcherPresentation>::Steps{
            [this](const SwitcherPresentation& next) { rebuild(next); },
            [this](const SwitcherPresentation& before, const SwitcherPresentation& next) { refresh(before, next); },
            [this] { hidePanel(); }});
}

// Members go in reverse order of declaration: follower_, whose steps capture this, goes before the
// card lists and before panel_, which deletes the widgets as its children.
SwitcherPanelView::~SwitcherPanelView() = default;

// isHidden() asks for the notice's own state, so the answer does not depend on whether the panel
// is on screen.
QLabel* SwitcherPanelView::notice() const { return notice_ && !notice_->isHidden() ? notice_ : nullptr; }

SwitcherCardView* SwitcherPanelView::keptCard(std::size_t index)
{
    // Fills the list up to and including the index: asked for 4 with 3 cards kept, it makes two
    // and returns the second. The cards belong to rows_, and kept_ only points to them.
    while (kept_.size() <= index) {
        auto* card = new SwitcherCardView(rows_);
        // Set once: a card keeps its callbacks while it is given other
        // windows, also during the press that changes them.
        const std::weak_ptr<WindowAgentController> weak = controller_;
        card->onClick = whileAlive(weak, &WindowAgentController::switcherPanel,
                                   [](SwitcherPanel& panel, std::size_t clicked) { panel.commitByMouse(clicked); });
        card->onClose = whileAlive(weak, &WindowAgentController::switcherPanel,
                                   [this](SwitcherPanel& panel, std::size_t closed) {
                                       if (closed >= records_.size())
                                           return;
                                       // A copy, because a rebuild() during closeWindow() would
                                       // clear records_ and leave a reference dangling.
                                       const auto record = records_[closed];
                                       panel.closeWindow(record);
                                   });
        kept_.push_back(card);
    }
    return kept_[index];
}

void SwitcherPanelView::rebuild(const SwitcherPresentation& presentation)
{
    // The notice is settled before the panel comes forward, so both appear together.
    showNotice(presentation.showsAppFallbackNotice);
    const std::size_t count = presentation.cards.size();
    cards_.clear();
    records_.clear();
    for (std::size_t index = 0; index < count; ++index) {
        const auto& card = presentation.cards[index];
        SwitcherCardView* view = keptCard(index);
        view->setContent(index, QString::fromStdString(card.title), icons_.icon(card.icon), card.previewWidth,
                         presentation.layout.previewHeight, card.selected);
        // Has to follow setContent(), which clears the picture.
        view->setThumbnail(platform::toQImage(card.thumbnail));
        cards_.push_back(view);
        records_.push_back(card.record);
    }
    // Cards left over from a larger showing stay in kept_ but must not show: with 5 kept and 3
    // needed, those at 3 and 4 are hidden.
    for (std::size_t index = count; index < kept_.size(); ++index)
        kept_[index]->hide();
    // Needs the finished loop above: it looks cards up in cards_ and reads the sizes that
    // setContent() fixed.
    arrangeCards(presentation);
    // Widgets shown on a panel on screen show only when told to.
    for (SwitcherCardView* card : cards_)
        if (card->isHidden())
            card->show();
    // Placed before it is brought forward, so the panel does not come up at its former place.
    place(presentation);
    panel_->orderFront();
}

void SwitcherPanelView::showNotice(bool shown)
{
    // Made the first time it is needed and then only shown or hidden; position 0 puts it above the
    // rows.
    if (shown && !notice_) {
        notice_ = makeFallbackNotice(outer_->parentWidget());
        outer_->insertWidget(0, notice_, 0, Qt::AlignHCenter);
    }
    if (notice_)
        notice_->setVisible(shown);
}

// The rows centred under one another, their cards side by side, each gap
// the layout's spacing.
void SwitcherPanelView::arrangeCards(const SwitcherPresentation& presentation)
{
    const int spacing = static_cast<int>(std::round(presentation.layout.spacing));
    std::vector<int> rowWidths;
    int width = 0;
    // The first pass measures the rows, as centring needs the widest one. With a spacing of 10,
    // cards of 200 and 100 make a row of 310, and a single card of 200 in the next row starts at
    // (310 - 200) / 2 = 55.
    for (const auto& row : presentation.rows) {
        int rowWidth = 0;
        for (const auto index : row)
            rowWidth += (rowWidth > 0 ? spacing : 0) + cards_[index]->width();
        rowWidths.push_back(rowWidth);
        width = std::max(width, rowWidth);
    }
    int y = 0;
    for (std::size_t row = 0; row < presentation.rows.size(); ++row) {
        int x = (width - rowWidths[row]) / 2;
        int rowHeight = 0;
        for (const auto index : presentation.rows[row]) {
            SwitcherCardView* card = cards_[index];
            card->move(x, y);
            x += card->width() + spacing;
            rowHeight = std::max(rowHeight, card->height());
        }
        // The tallest card sets the row's height. The spacing goes only between rows, so none is
        // left under the last one.
        y += rowHeight + (row + 1 < presentation.rows.size() ? spacing : 0);
    }
    // The cards are in no layout, so the area has to be given its size for outer_ to centre it.
    // Without rows it is 0 by 0.
    rows_->setFixedSize(width, y);
}

// The same cards: only the selection and the pictures change.
void SwitcherPanelView::refresh(const SwitcherPresentation& before, const SwitcherPresentation& presentation)
{
    // Cards are matched by index, so `before` must hold the same cards in the same order. Titles,
    // icons, rows and the frame are not compared here; a change in those shows only through
    // rebuild().
    for (std::size_t index = 0; index < presentation.cards.size() && index < cards_.size(); ++index) {
        const auto& card = presentation.cards[index];
        const auto& shown = before.cards[index];
        if (card.selected != shown.selected)
            cards_[index]->setSelected(card.selected);
        // Comparing first spares converting a picture that has not changed.
        if (card.thumbnail != shown.thumbnail)
            cards_[index]->setThumbnail(platform::toQImage(card.thumbnail));
    }
}

void SwitcherPanelView::hidePanel()
{
    // The panel leaves the screen first, so the cards are not seen losing their pictures. The loop
    // runs over kept_, which also covers cards hidden by a smaller showing.
    panel_->orderOut();
    for (SwitcherCardView* card : kept_)
        card->setThumbnail(QImage());
}

void SwitcherPanelView::place(const SwitcherPresentation& presentation)
{
    const auto& size = presentation.layout.panelSize;
    // With a frame the panel is moved and sized in one step; without one it only takes the
    // layout's size and keeps its position.
    if (const auto& frame = presentation.frame)
        platform::placeWindow(*panel_, QRect(static_cast<int>(std::round(frame->minX())),
                                             static_cast<int>(std::round(frame->minY())),
                                             static_cast<int>(std::round(frame->width())),
                                             static_cast<int>(std::round(frame->height()))));
    else
        panel_->resize(QSize(static_cast<int>(std::round(size.width)), static_cast<int>(std::round(size.height))));
}

} // namespace tervalin::window_agent
