// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace tervalin::app {

// The launcher's header: the search capsule (white 7 %) with the room
// around it. The capsule's outline and shadow follow the search field's
// focus, easing out over 0.15 s: outlined in the accent colour at 62 % and
// shadowed with black at 14 % (softened over 10 points, 3 points down) while
// focused, outlined at 14 % without a shadow otherwise. The clear button
// fades in and out over 0.12 s as the query turns non-empty or empty.
class LauncherSearchHeader final : public QWidget {
public:
    // Around the capsule: 32 left and right, 16 above, 13 below.
    static constexpr int sideMargin = 32;
    static constexpr int topMargin = 16;
    static constexpr int bottomMargin = 13;
    static constexpr int capsuleHeight = 44;

    explicit LauncherSearchHeader(QWidget* parent = nullptr);

    // The capsule in this widget's coordinates.
    QRectF capsule() const;
    void setFocused(bool focused);
    // 0 unfocused, 1 focused, between while the change eases in.
    double focusProgress() const;
    QVariantAnimation& focusTransition() { return focus_; }
    // Told of every step of the focus change, with focusProgress().
    std::function<void(double)> onFocusProgress;

    // The clear button, which this header fades in and out.
    void setClearButton(QWidget* button);
    void setClearShown(bool shown);
    QVariantAnimation& clearTransition() { return clear_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation focus_;
    QVariantAnimation clear_;
    QWidget* clearButton_ = nullptr;
    QGraphicsOpacityEffect* clearOpacity_ = nullptr;
    bool clearShown_ = false;
    QImage shadow_;
};

} // namespace tervalin::app
