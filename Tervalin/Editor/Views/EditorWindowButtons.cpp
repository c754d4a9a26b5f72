// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorWindowButtons.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace tervalin::app {

namespace {

// Draws three round window buttons and runs the function given for each when it is clicked. The
// group owns the hover flag and each button reads it while painting, so the glyphs appear on all
// three together, whichever one the pointer is over. The buttons hold no copy of hover or
// activation state; the group's event handlers therefore have to repaint them when either changes.
constexpr int frameSide = 14;
constexpr double circleDiameter = 12;
constexpr int spacing = 8;
constexpr int paddingBefore = 20;
constexpr int paddingAfter = 12;
constexpr double glyphSide = 7.5;
constexpr double glyphOpacity = 0.55;
constexpr double inactiveGrey = 0.55;

class CircleButton final : public QAbstractButton {
public:
    // Only stores the reference to the group, which is still being constructed at this point; the
    // group is first asked for its hover state when painting.
    CircleButton(QColor colour, const char* symbol, const EditorWindowButtons& group)
        : colour_(colour), symbol_(symbol), group_(group)
    {
        setFixedSize(frameSide, frameSide);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool active = window()->isActiveWindow();
        painter.setPen(Qt::NoPen);
        painter.setBrush(active ? colour_ : QColor::fromRgbF(inactiveGrey, inactiveGrey, inactiveGrey));
        const QRectF face(QPointF(0, 0), QSizeF(size()));
        painter.drawEllipse(face.center(), circleDiameter / 2, circleDiameter / 2);
        if (group_.isHovered()) {
            // Centres the glyph: in a 14-point frame the centre is (7, 7), so a 7.5-point glyph
            // starts at (3.25, 3.25).
            const QRectF glyph(face.center() - QPointF(glyphSide / 2, glyphSide / 2), QSizeF(glyphSide, glyphSide));
            platform::SymbolRegistry::standard().paint(painter, glyph, symbol_, QColor::fromRgbF(0, 0, 0, glyphOpacity));
        }
    }

    // The whole circle filling the frame answers, not only its face.
    bool hitButton(const QPoint& position) const override
    {
        // Compares squared distances, with 14 * 14 / 4 = 49 as the limit. Point (3, 2) is 16 + 25
        // = 41 from the centre (7, 7) and hits; (2, 2) gives 50 and misses, though the frame
        // contains it.
        const QPointF offset = QPointF(position) - QRectF(rect()).center();
        return offset.x() * offset.x() + offset.y() * offset.y() <= frameSide * frameSide / 4.0;
    }

private:
    QColor colour_;
    const char* symbol_;
    const EditorWindowButtons& group_;
};

// Creates the button without a parent; adding it to the group's layout gives it one. An empty
// action makes a click do nothing.
QAbstractButton* makeButton(QColor colour, const char* symbol, const EditorWindowButtons& group,
                            std::function<void()> action, const QString& name)
{
    auto* button = new CircleButton(colour, symbol, group);
    button->setAccessibleName(name);
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

} // namespace

EditorWindowButtons::EditorWindowButtons(std::function<void()> close, std::function<void()> minimize,
                                         std::function<void()> zoom, QWidget* parent)
    : QWidget(parent),
      close_(makeButton(QColor::fromRgbF(1.0f, 0.37f, 0.34f), "xmark", *this, std::move(close), tr("Close"))),
      minimize_(makeButton(QColor::fromRgbF(1.0f, 0.74f, 0.18f), "minus", *this, std::move(minimize), tr("Minimize"))),
      zoom_(makeButton(QColor::fromRgbF(0.16f, 0.79f, 0.25f), "plus", *this, std::move(zoom), tr("Zoom")))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(paddingBefore, 0, paddingAfter, 0);
    row->setSpacing(spacing);
    for (QAbstractButton* button : {close_, minimize_, zoom_})
        row->addWidget(button, 0, Qt::AlignVCenter);
}

void EditorWindowButtons::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // The flag is set before the repaints are requested, and stays set while the pointer passes
    // between the buttons, as they are the group's children.
    hovered_ = true;
    update();
    for (QAbstractButton* button : {close_, minimize_, zoom_})
        button->update();
}

void EditorWindowButtons::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    for (QAbstractButton* button : {close_, minimize_, zoom_})
        button->update();
}

// Each button checks the window's activation as it paints, so a repaint is enough to switch its
// colour.
void EditorWindowButtons::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Grey while the window is inactive.
    if (event->type() == QEvent::ActivationChange) {
        for (QAbstractButton* button : {close_, minimize_, zoom_})
            button->update();
    }
}

} // namespace tervalin::app
