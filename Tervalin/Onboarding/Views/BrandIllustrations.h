// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QWidget>

#include <array>

class QPainter;

namespace tervalin::onboarding {

// The soft background behind the wizard's card: a diagonal wash from the
// window colour through faint accent and warning tints, an accent glow from
// the top-left corner and a red glow from the bottom-right one.
class VantrelBackdrop : public QWidget {
    Q_OBJECT

public:
    explicit VantrelBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Where the miniature desktop's parts lie inside its panel.
struct MiniDesktopLayout {
    QRectF panel;
    QRectF window;
    QRectF titleBar;
    QRectF sideColumn;
    QRectF taskbar;
    std::array<QRectF, 4> appTiles;
    QRectF clock;
};
MiniDesktopLayout miniDesktopLayout(const QRectF& panel);

// A miniature desktop (a window, a side column, a taskbar with a clock) with
// a "Ctrl + C copies" badge overhanging its top-right corner by 28 to the
// right and 18 upwards. The widget is that much larger than the panel, so
// nothing is clipped: a panel of w by h needs a widget of w + 28 by h + 18.
// Its panel is 360 by 236, and lower, down to 110, on a page short of room
// (a low window): the desktop above the taskbar gives way, and the window's
// text lines that no longer fit are left out.
class MiniDesktopIllustration : public QWidget {
    Q_OBJECT

public:
    static constexpr int badgeOverhangX = 28;
    static constexpr int badgeOverhangY = 18;
    static constexpr QSize panelSize{360, 236};
    static constexpr int lowestPanelHeight = 110;

    explicit MiniDesktopIllustration(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QRectF panelRect() const;
    QWidget& badge() const { return *badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* badge_;
};

} // namespace tervalin::onboarding
