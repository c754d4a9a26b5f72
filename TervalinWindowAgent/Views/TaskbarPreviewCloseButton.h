// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tervalin::window_agent {

// The round close button of the window cards (the hover preview's and the
// switcher's): 18 points across, a white cross on dark glass that turns red
// under the pointer. It acts on the press, and the press is the first click
// into a panel that never takes the focus. Main thread only.
class TaskbarPreviewCloseButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 18;

    explicit TaskbarPreviewCloseButton(QWidget* parent = nullptr);

    // Run on every press; set by the button's owner.
    std::function<void()> onPress;
    bool isHovered() const { return hovered_; }

    // How much of the button shows; it takes presses also while faded out,
    // as the pointer finds it where it appears.
    qreal opacity() const;
    void setOpacity(qreal opacity);
    // Fades to the opacity in 0.12 s, from wherever it is.
    void fadeTo(qreal opacity);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool hovered_ = false;
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation* fading_;
};

} // namespace tervalin::window_agent
