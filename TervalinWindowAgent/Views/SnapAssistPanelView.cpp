// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapAssistPanelView.h"

#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Views/RoundedBackground.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/SnapAssistCard.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Keeps a floating panel of cards in step with the snap assist model. The constructor builds the
// fixed parts, then hands three steps to a PresentationFollower, which picks one for each
// published value: rebuild for a new id, refresh for the same id, hide for none. A rebuild
// replaces the whole row of cards and places the panel; a refresh swaps thumbnails only. Presses
// go the other way, from a card's handler to the model by card index, and may bring about the next
// rebuild.
int points(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

SnapAssistPanelView::SnapAssistPanelView(std::shared_ptr<WindowAgentController> controller)
    : controller_(std::move(controller)), panel_(std::make_unique<platform::FloatingPanel>())
{
    panel_->setWindowTitle(QStringLiteral("Snap Assist"));
    auto* frame = new QVBoxLayout(panel_.get());
    frame->setContentsMargins(0, 0, 0, 0);
    // Without this the layout would impose its minimum size on the panel, and a row of cards wider
    // than the model's frame would push the panel beyond it.
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    auto* body = new RoundedBackground(systemColor(SystemColor::windowBackground, 0.94, panel_->palette()),
                                       systemColor(SystemColor::controlAccent, 0.32, panel_->palette()), 1, 14,
                                       panel_.get());
    frame->addWidget(body);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(12);
    title_ = new QLabel(QStringLiteral("Snap Assist"), body);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    title_->setFont(font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, systemColor(SystemColor::label, 1, panel_->palette()));
    title_->setPalette(palette);
    stack->addWidget(title_);
    // A lasting slot between the title and the stretch: rebuild changes the row inside it without
    // disturbing the order of the stack.
    rowHolder_ = new QHBoxLayout;
    rowHolder_->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(rowHolder_);
    // Takes up spare height, so the title and cards stay at the top.
    stack->addStretch(1);

    // Made last, because the follower calls rebuild from its own constructor when a presentation
    // is already there, and rebuild uses the title, the row holder and the panel.
    follower_ = std::make_unique<PresentationFollower<SnapAssistPresentation>>(
        controller_->snapAssist().presentation(),
        PresentationFollower<SnapAssistPresentation>::Steps{
            [this](const SnapAssistPresentation& next) { rebuild(next); },
            [this](const SnapAssistPresentation& before, const SnapAssistPresentation& next) { refresh(before, next); },
            [this] { panel_->orderOut(); }});
}

// Members go in reverse order of declaration, so the follower and its subscription are released
// before the cards and panel that its steps touch.
SnapAssistPanelView::~SnapAssistPanelView() = default;

void SnapAssistPanelView::rebuild(const SnapAssistPresentation& presentation)
{
    // The old cards may be the ones whose press brought this change: they
    // go once the press is over.
    if (row_) {
        rowHolder_->removeWidget(row_);
        // Deletion waits for the event loop, so the old row is hidden now to keep it from showing
        // beside the new one.
        row_->hide();
        row_->deleteLater();
    }
    // These pointers do not own the cards, which belong to the old row; they must not outlast it.
    cards_.clear();
    row_ = new QWidget(title_->parentWidget());
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The handlers hold a weak pointer, so a card does not prolong the controller's life.
    const std::weak_ptr<WindowAgentController> weak = controller_;
    for (std::size_t index = 0; index < presentation.cards.size(); ++index) {
        const auto& card = presentation.cards[index];
        // The captured index is the card's position in this presentation. It stays fixed until the
        // next rebuild, so presentations that share an id must keep their cards in the same order.
        auto* view = new SnapAssistCard(QString::fromStdString(card.title), icons_.icon(card.icon),
                                        platform::toQImage(card.thumbnail),
                                        whileAlive(weak, &WindowAgentController::snapAssist,
                                                   [index](SnapAssist& assist) { assist.chooseCard(index); }),
                                        row_);
        layout->addWidget(view, 0, Qt::AlignVCenter);
        cards_.push_back(view);
    }
    // A panel narrower than its cards (over a narrow half) shows the first
    // ones whole.
    rowHolder_->addWidget(row_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Qt does not show a child added to a parent that is already visible, as happens when one
    // presentation replaces another.
    row_->show();
    const auto& frame = presentation.frame;
    platform::placeWindow(*panel_, QRect(points(frame.minX()), points(frame.minY()), points(frame.width()),
                                         points(frame.height())));
    panel_->orderFront();
}

void SnapAssistPanelView::refresh(const SnapAssistPresentation& before, const SnapAssistPresentation& presentation)
{
    // Stops at the shorter of the new list and the built cards: with four presented and three
    // built, the fourth is passed over. Cards are added or removed only by rebuild.
    for (std::size_t index = 0; index < presentation.cards.size() && index < cards_.size(); ++index) {
        // Setting an image discards the preview's scaled pixmap, so unchanged thumbnails are
        // skipped to spare the conversion and rescaling.
        if (presentation.cards[index].thumbnail != before.cards[index].thumbnail)
            cards_[index]->previewImageView()->setImage(platform::toQImage(presentation.cards[index].thumbnail));
    }
}

} // namespace tervalin::window_agent
