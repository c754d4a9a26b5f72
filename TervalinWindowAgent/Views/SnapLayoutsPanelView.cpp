// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapLayoutsPanelView.h"

#include "TervalinWindowAgent/Snapping/SnapLayoutTable.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "TervalinWindowAgent/Views/RoundedBackground.h"
#include "TervalinWindowAgent/Views/SnapLayoutButton.h"
#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Shows a floating panel of zone buttons and passes each press to the snap layouts model. All
// widgets are made once in the constructor, from snapLayoutTable; after that a published
// presentation only moves, shows or hides the panel. The presentation also carries a screen id,
// which is kept in screenID_ and read back when a button is pressed.
int points(double value) { return static_cast<int>(std::lround(value)); }

QLabel* makeTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette palette = label->palette();
    // QLabel draws plain text in the WindowText role, so the label colour goes there.
    palette.setColor(QPalette::WindowText, systemColor(SystemColor::label, 1, parent->palette()));
    label->setPalette(palette);
    return label;
}

} // namespace

SnapLayoutsPanelView::SnapLayoutsPanelView(std::shared_ptr<WindowAgentController> controller)
    : controller_(std::move(controller)), panel_(std::make_unique<platform::FloatingPanel>())
{
    panel_->setWindowTitle(QStringLiteral("Snap Layouts"));
    auto* frame = new QVBoxLayout(panel_.get());
    frame->setContentsMargins(0, 0, 0, 0);
    auto* body = new RoundedBackground(systemColor(SystemColor::windowBackground, 0.92, panel_->palette()),
                                       systemColor(SystemColor::controlAccent, 0.35, panel_->palette()), 1, 14,
                                       panel_.get());
    frame->addWidget(body);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(10);
    title_ = makeTitle(QStringLiteral("Snap Layouts"), body);
    stack->addWidget(title_);

    // The row layouts join the stack before any button exists, so their order from top to bottom
    // is the array's and not that of the table entries.
    std::array<QHBoxLayout*, snapLayoutRowCount> rows{};
    for (auto& row : rows) {
        row = new QHBoxLayout;
        row->setSpacing(8);
        stack->addLayout(row);
    }
    const std::weak_ptr<WindowAgentController> weak = controller_;
    // An entry's row indexes the array unchecked, so each one in the table must be below
    // snapLayoutRowCount.
    for (const auto& entry : snapLayoutTable) {
        // The title's length is passed along, so its bytes need no terminating zero.
        auto* button = new SnapLayoutButton(
            QString::fromUtf8(entry.title.data(), static_cast<qsizetype>(entry.title.size())),
            whileAlive(weak, &WindowAgentController::snapLayouts,
                       [this, region = entry.region](SnapLayouts& layouts) {
                           // The region is copied for each button, but the screen id is read
                           // through this at the time of the press. Buttons made once can
                           // therefore serve whichever display the panel was last shown for.
                           layouts.applySnapLayout(screenID_, region);
                       }),
            body);
        // Equal shares of the row.
        rows[entry.row]->addWidget(button, 1);
        buttons_.push_back(button);
    }

    auto& model = controller_->snapLayouts();
    // Subscribes only after the widgets are complete, since a presentation acts on the panel at
    // once.
    subscription_ = model.presentation().subscribe(
        [this](const std::optional<SnapLayoutsPresentation>& next) { presentationChanged(next); });
    // Brings up a presentation that was published before this view existed.
    if (model.presentation().get())
        presentationChanged(model.presentation().get());
}

// The subscription is declared last and so released first, while the panel and screenID_ that its
// callback uses still exist.
SnapLayoutsPanelView::~SnapLayoutsPanelView() = default;

void SnapLayoutsPanelView::presentationChanged(const std::optional<SnapLayoutsPresentation>& next)
{
    if (!next) {
        panel_->orderOut();
        return;
    }
    // Stored before the panel comes to the front, so a press on it finds the matching display.
    screenID_ = next->screenID;
    const auto& frame = next->frame;
    // Origin and size are each rounded to the nearest whole number, halves away from zero: 100.5
    // becomes 101.
    platform::placeWindow(*panel_, QRect(points(frame.minX()), points(frame.minY()), points(frame.width()),
                                         points(frame.height())));
    panel_->orderFront();
}

} // namespace tervalin::window_agent
