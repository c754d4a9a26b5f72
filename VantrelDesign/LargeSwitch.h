// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;
class QVariantAnimation;

namespace vantrel::design {

// The large Windows Mode switch of the sidebar and of the first-run wizard:
// a flat button of a fixed size whose inside is drawn by the caller. A click
// reads the bound value and writes its negation; the knob then travels with
// the spring (mass 1, stiffness 420, damping 32). A value that changes from
// outside shows at once. Announced as "Windows Mode", "On" or "Off".
class LargeSwitch : public QAbstractButton {
    Q_OBJECT

public:
    // `knob` runs from 0 (off, leading end) to 1 (on, trailing end), a
    // little past either end while the spring overshoots.
    using Drawing = std::function<void(QPainter& painter, const QRectF& frame, bool isOn, qreal knob)>;

    LargeSwitch(std::function<bool()> get, std::function<void(bool)> set, Drawing drawing, QSize size,
                QWidget* parent = nullptr);

    // Reads the bound value again (after the model published a change).
    void refresh();
    bool isOn() const { return on_; }
    qreal knobPosition() const { return knob_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void flip();
    void updateAccessibleValue();

    std::function<bool()> get_;
    std::function<void(bool)> set_;
    Drawing drawing_;
    QSize size_;
    QVariantAnimation* animation_;
    bool on_;
    qreal knob_;
};

// The sidebar's drawing: a capsule in the brand accent (on) or faint white
// (off) with a shadowed white knob inset by 3.
void drawSidebarSwitch(QPainter& painter, const QRectF& frame, bool isOn, qreal knob);

} // namespace vantrel::design
