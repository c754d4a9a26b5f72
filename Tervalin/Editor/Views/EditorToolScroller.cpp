// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorToolScroller.h"

#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace tervalin::app {

namespace {

// A wheel's angle comes in eighths of a degree, 120 to a step; one step
// moves the row by this many buttons (with the 4 points between them), as
// many as the desktop scrolls lines per step.
constexpr int anglePerWheelStep = 120;
constexpr int buttonPitch = ToolbarIconButton::faceWidth + 4;

} // namespace

EditorToolScroller::EditorToolScroller(QWidget* row, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(row);
    viewport()->setAutoFillBackground(false);
    row->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(row->sizeHint().height());
    horizontalScrollBar()->setSingleStep(buttonPitch);
}

// The scroll bars it never shows would otherwise set its least width, and
// with it the whole bar's: the strip gives way before the trailing group does.
QSize EditorToolScroller::minimumSizeHint() const { return {0, height()}; }

void EditorToolScroller::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Whichever way the wheel or the touchpad moved most; down and right
    // both bring the row's later items in.
    int shift = 0;
    if (!pixels.isNull()) {
        shift = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    } else {
        // A step never moves by more than the strip shows less one button,
        // so stepping through the row brings every button wholly into view
        // once, however narrow the strip.
        const int step = std::clamp(bar->singleStep() * QApplication::wheelScrollLines(), 1,
                                    std::max(1, viewport()->width() - ToolbarIconButton::faceWidth));
        const int turned = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        shift = turned * step / anglePerWheelStep;
    }
    const int before = bar->value();
    bar->setValue(before - shift);
    // A turn the strip could not follow (nothing to scroll, or at its end)
    // is left to the widgets below.
    if (bar->value() == before)
        event->ignore();
    else
        event->accept();
}

} // namespace tervalin::app
