// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QString>

class QVariantAnimation;

namespace vantrel::design {

// A switch with its label in front: the caller's Bool is the button's
// checked state, read with isChecked(), set with setChecked() and reported
// by toggled(). A click or the space key flips it and moves the knob with a
// spring; a value set from outside shows at once. Announced by its label,
// else by the accessible name its caller gives it (the title of the row it
// stands in), else by "On"/"Off"; the value is told as "On"/"Off" too.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString& label, bool isOn = false, QWidget* parent = nullptr);

    QString label() const { return text(); }
    // Named by nothing but its value: no label and no name given.
    bool announcesItsValue() const;
    // Where the knob is, 0 off to 1 on; a little past either end while the
    // spring overshoots.
    qreal knobPosition() const { return knobPosition_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;
    bool hitButton(const QPoint& position) const override;

private:
    void updateAccessibleName();
    QRectF switchRect() const;

    QVariantAnimation* animation_;
    // The name last set from the value, told apart from a caller's name.
    QString valueName_;
    qreal knobPosition_;
};

} // namespace vantrel::design
