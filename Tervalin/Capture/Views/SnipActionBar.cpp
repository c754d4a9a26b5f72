// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/SnipActionBar.h"

#include "Platform/UI/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// One button: the symbol over its title, the whole 52 × 40 frame clickable.
class ActionButton final : public QWidget {
public:
    // The title serves as tooltip, accessible name, object name and visible label, so changing it
    // changes what code or tests would find the widget by.
    ActionButton(const QString& title, const QString& symbol, const QColor& colour, std::function<void()> action,
                 QWidget* parent)
        : QWidget(parent), action_(std::move(action))
    {
        // The fixed frame leaves 32 pixels for the symbol and label together: 40 less the margins
        // of 3 above and below and the gap of 2.
        setFixedSize(52, 40);
        setToolTip(title);
        setAccessibleName(title);
        setObjectName(title);
        setCursor(Qt::ArrowCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 3, 0, 3);
        column->setSpacing(2);
        column->addWidget(new platform::SymbolView(symbol, 15, colour, this), 0, Qt::AlignHCenter);
        auto* label = new QLabel(title, this);
        QFont font = label->font();
        font.setPixelSize(9);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        column->addWidget(label, 0, Qt::AlignHCenter);
    }

protected:
    // Qt keeps sending the mouse to the widget it was pressed on, so a release can arrive with the
    // pointer already elsewhere. The rectangle test makes dragging off the button a way to back
    // out.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The exchange empties the member before the call, so a second release finds nothing to
        // run. The closure then runs from a temporary and outlives the button, should the action
        // destroy it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            std::exchange(action_, {})();
    }

private:
    std::function<void()> action_;
};

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(5, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The line is one pixel wide at x = 2, leaving two clear pixels on either side of it in
        // the width of 5.
        painter.fillRect(QRect(2, 0, 1, height()), QColor(255, 255, 255, 60));
    }
};

} // namespace

SnipActionBar::SnipActionBar(SnipActions actions, QWidget* parent) : QWidget(parent)
{
    // Without this a top-level bar would show a filled rectangle around the capsule and behind its
    // shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    // Each margin is 12 for the shadow plus 6 of padding inside the capsule. With buttons 40 high
    // the widget becomes 76 high and the capsule 52. paintEvent takes off the same shadowMargin,
    // so the two must stay in step.
    row->setContentsMargins(shadowMargin + 6, shadowMargin + 6, shadowMargin + 6, shadowMargin + 6);
    row->setSpacing(2);
    const QColor primary(240, 240, 240);
    row->addWidget(new ActionButton(QStringLiteral("Edit"), QStringLiteral("pencil.tip.crop.circle"), primary,
                                    std::move(actions.edit), this));
    row->addWidget(new ActionButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), primary,
                                    std::move(actions.copy), this));
    row->addWidget(new ActionButton(QStringLiteral("Save"), QStringLiteral("square.and.arrow.down"), primary,
                                    std::move(actions.save), this));
    row->addWidget(new ActionButton(QStringLiteral("Pin"), QStringLiteral("pin"), primary, std::move(actions.pin),
                                    this));
    row->addWidget(new Divider(this));
    row->addWidget(new ActionButton(QStringLiteral("Cancel"), QStringLiteral("xmark"), QColor(255, 69, 58),
                                    std::move(actions.cancel), this));
    // The children have fixed sizes, so the hint is final once they are all in the row: five
    // buttons, the divider, five gaps of 2 and the margins give 260 + 5 + 10 + 36 = 311 wide.
    resize(sizeHint());
}

void SnipActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // Six faint capsules, from 6 pixels larger on each side down to 1, add up to a shadow that is
    // darkest in the middle. Each has alpha 14 (0.35 × 255 / 6, cut to an integer). Moved down by
    // 4, the largest reaches 10 pixels below the capsule, within the margin of 12; a greater
    // spread or shift needs a greater shadowMargin.
    for (int step = 12; step > 0; step -= 2) {
        const QRectF spread = capsule.translated(0, 4).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.35 * 255 / 6)));
        painter.drawRoundedRect(spread, spread.height() / 2, spread.height() / 2);
    }
    // The body comes after the shadow passes because they also cover its area. A radius of half
    // the height makes the ends semicircles.
    painter.setBrush(QColor(40, 40, 44, 235));
    painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.16 * 255)), 1));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

} // namespace tervalin::app
