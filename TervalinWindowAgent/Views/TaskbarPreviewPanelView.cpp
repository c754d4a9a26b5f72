// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/TaskbarPreviewPanelView.h"

#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Preview/TaskbarPreviewLayout.h"
#include "TervalinWindowAgent/Views/RoundedBackground.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCard.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/CapturedImageConversion.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::window_agent {

namespace {

// Shows the taskbar preview's published presentations as a row of cards on one floating panel that
// is kept throughout. The follower is given the steps: rebuild() replaces the whole row, refresh()
// updates the cards already there, and the last one takes the panel off the screen. Card presses,
// closes and the pointer's coming and going travel back to the model, each card carrying its own
// window record. The model's measures are doubles and are rounded here to whole units, halves away
// from zero, so 117.5 becomes 118.
int points(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

TaskbarPreviewPanelView::TaskbarPreviewPanelView(std::shared_ptr<WindowAgentController> controller)
    : controller_(std::move(controller)), panel_(std::make_unique<platform::FloatingPanel>())
{
    // Comes before any child is made, because the cards work out their border and text colours
    // from the inherited palette in their constructor.
    panel_->setPalette(platform::headsUpPalette(QApplication::palette()));
    panel_->setWindowTitle(QStringLiteral("Window Previews"));
    auto* frame = new QVBoxLayout(panel_.get());
    frame->setContentsMargins(0, 0, 0, 0);
    // The layout must not impose a size of its own: the panel's size comes from the model's frame
    // through place().
    frame->setSizeConstraint(QLayout::SetNoConstraint);
    auto* glass = new RoundedBackground(QColor(28, 28, 30, 224), QColor(255, 255, 255, 30), 1,
                                        TaskbarPreviewLayout::panelCornerRadius, panel_.get());
    frame->addWidget(glass);
    body_ = new QHBoxLayout(glass);
    const int margin = points(TaskbarPreviewLayout::panelMargin);
    body_->setContentsMargins(margin, margin, margin, margin);

    // The callbacks hold the controller weakly, so that a callback left in a widget does not keep
    // it alive.
    const std::weak_ptr<WindowAgentController> weak = controller_;
    panel_->setPointerTracking(whileAlive(weak, &WindowAgentController::taskbarPreview,
                                          [](TaskbarPreview& preview, bool inside) {
                                              preview.setPointerOverPanel(inside);
                                          }));
    // Made after the panel and body_, which its steps use.
    follower_ = std::make_unique<PresentationFollower<TaskbarPreviewPresentation>>(
        controller_->taskbarPreview().presentation(),
        PresentationFollower<TaskbarPreviewPresentation>::Steps{
            [this](const TaskbarPreviewPresentation& next) { rebuild(next); },
            [this](const TaskbarPreviewPresentation& before, const TaskbarPreviewPresentation& next) {
                refresh(before, next);
            },
            [this] { panel_->orderOut(); }});
}

TaskbarPreviewPanelView::~TaskbarPreviewPanelView() = default;

void TaskbarPreviewPanelView::rebuild(const TaskbarPreviewPresentation& presentation)
{
    // The old cards may be the ones whose press brought this change: they
    // go once the press is over.
    if (row_) {
        // The old row stays alive for a while, so it is taken out of the layout and hidden now;
        // otherwise it would share the panel with the new one.
        body_->removeWidget(row_);
        row_->hide();
        // A card's press handler is a member of the card, and mousePressEvent() goes on using the
        // card after it returns. Deleting the row at once could destroy the function while it
        // runs.
        row_->deleteLater();
    }
    // These pointers lead into the old row and must not outlast it.
    cards_.clear();
    row_ = new QWidget(body_->parentWidget());
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(points(TaskbarPreviewLayout::cardSpacing));

    const std::weak_ptr<WindowAgentController> weak = controller_;
    // Each handler captures a copy of its record, as the presentation is only borrowed for this
    // call and the press comes later.
    for (const auto& card : presentation.cards) {
        auto* view = new TaskbarPreviewCard(
            QString::fromStdString(card.title), icons_.icon(card.icon), platform::toQImage(card.thumbnail),
            card.selected, points(card.preferredWidth),
            whileAlive(weak, &WindowAgentController::taskbarPreview,
                       [record = card.record](TaskbarPreview& preview) { preview.activateWindow(record); }),
            whileAlive(weak, &WindowAgentController::taskbarPreview,
                       [record = card.record](TaskbarPreview& preview, TaskbarPreviewCard*) {
                           preview.closeWindow(record);
                       }),
            row_);
        // The constructor fixes only the card's width, so the height is set here.
        view->setFixedHeight(points(TaskbarPreviewLayout::cardHeight));
        layout->addWidget(view, 0, Qt::AlignVCenter);
        cards_.push_back(view);
    }
    body_->addWidget(row_, 0, Qt::AlignCenter);
    // Widgets added to a panel on screen show only when told to.
    row_->show();
    // Placed before it is brought forward, so that the panel does not come up with its former
    // frame.
    place(presentation);
    panel_->orderFront();
}

// The same cards: only thumbnails, widths and the place change.
void TaskbarPreviewPanelView::refresh(const TaskbarPreviewPresentation& before,
                                      const TaskbarPreviewPresentation& presentation)
{
    // Cards are matched by index, so `before` must hold the same cards in the same order. A change
    // of title, icon, record or selection is not looked at here and needs rebuild(); a card's
    // selection is fixed when it is made.
    for (std::size_t index = 0; index < presentation.cards.size() && index < cards_.size(); ++index) {
        const auto& card = presentation.cards[index];
        const auto& shown = before.cards[index];
        if (card.thumbnail != shown.thumbnail)
            cards_[index]->previewImageView()->setImage(platform::toQImage(card.thumbnail));
        // The model's widths are compared before rounding, so a change from 180.1 to 180.2 sets
        // the same 180 again, which changes nothing.
        if (card.preferredWidth != shown.preferredWidth)
            cards_[index]->setPreferredWidth(points(card.preferredWidth));
    }
    // Done even if no card changed, since the frame can move on its own.
    place(presentation);
}

void TaskbarPreviewPanelView::place(const TaskbarPreviewPresentation& presentation)
{
    const auto& frame = presentation.frame;
    // Each of the four values is rounded separately: a frame at x = 10.4 and 300.6 wide becomes 10
    // and 301.
    platform::placeWindow(*panel_, QRect(points(frame.minX()), points(frame.minY()), points(frame.width()),
                                         points(frame.height())));
}

} // namespace tervalin::window_agent
