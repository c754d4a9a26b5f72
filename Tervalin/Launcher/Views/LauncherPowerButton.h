// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherPowerButtons.h"

#include <QAbstractButton>
#include <QPointer>

namespace tervalin::app {

// One power button of the launcher's footer: its symbol on a rounded
// square that lightens under the pointer, the title as tooltip and
// accessible name, and, while hovered, a caption floating above it that
// lets clicks through to whatever lies below. A click runs the button's
// clicked() signal once.
class LauncherPowerButton final : public QAbstractButton {
    Q_OBJECT

public:
    // `captionHost` holds the caption, so it may stand out of the footer.
    LauncherPowerButton(const LauncherPowerButtonLook& look, QWidget* captionHost, QWidget* parent = nullptr);
    ~LauncherPowerButton() override;

    LauncherPowerAction action() const { return look_.action; }
    bool isHovering() const { return hovering_; }
    // None while not hovered.
    QWidget* caption() const { return caption_; }
    // Where the caption's plate lies in the caption host; empty while there
    // is no caption (the caption widget also holds its shadow).
    QRect captionPlate() const;

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovering(bool hovering);

    LauncherPowerButtonLook look_;
    QPointer<QWidget> captionHost_;
    QPointer<QWidget> caption_;
    bool hovering_ = false;
};

} // namespace tervalin::app
