// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarCellContent.h"
#include "Tervalin/Taskbar/TaskbarCellPress.h"

#include "Platform/UI/Menu.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace tervalin::app {

// One button of the taskbar strip: an icon in a 46 x 42 tile whose fill,
// outline and bottom indicator say whether the item is active, running or
// pressed, with a window-count badge; a click activates on release, a long
// press acts while the button is held. It draws no title: title and
// subtitle are its tooltip and accessibility label. Its press and long-press
// state survive new contents. Main thread only.
class TaskbarStripCellView : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 46;
    static constexpr int height = 42;
    static constexpr double iconSide = 33;
    static constexpr double pressedIconScale = 0.88;
    static constexpr double draggedScale = 1.06;

    TaskbarStripCellView(std::shared_ptr<platform::Queue> mainQueue, QWidget* parent = nullptr);
    ~TaskbarStripCellView() override;

    void setContent(TaskbarCellContent content, QImage icon);
    const TaskbarCellContent& content() const { return content_; }
    const QImage& icon() const { return icon_; }
    // The item buttons take clicks over their whole frame; the strip's own
    // cells only inside the rounded tile.
    void setRectangularHitShape(bool rectangular) { rectangularHit_ = rectangular; }
    // Drawn larger while it is dragged.
    void setScale(double scale);
    double scale() const { return scale_; }

    bool isPressed() const { return press_.isPressed(); }
    // The icon's current scale, 0.88 while pressed once the 0.075 s ease-out
    // has run.
    double iconScale() const { return iconScale_; }

    // The pointer entered the button.
    std::function<void()> onHoverEntered;
    // The context menu as it is now; none: the button has none.
    std::function<std::optional<platform::Menu>()> menu;
    // A drag along the strip: every move once the pointer travelled 16 pt
    // from the press, with the travel since the press; then its end.
    std::function<void(QPointF travel)> onDragChanged;
    std::function<void()> onDragEnded;

    // Whether a click at `at` (the cell's coordinates) lands on the button.
    bool hits(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pressedChanged();
    void applyActions();

    TaskbarCellContent content_;
    QImage icon_;
    // The icon scaled once to the tile for the screen's pixel density:
    // the strip redraws its cells often, the icon seldom changes.
    QPixmap fittedIcon_;
    TaskbarCellPress press_;
    bool rectangularHit_ = false;
    double scale_ = 1;
    double iconScale_ = 1;
    QVariantAnimation* iconAnimation_;
    std::optional<QPointF> pressGlobal_;
    bool dragging_ = false;
};

} // namespace tervalin::app
