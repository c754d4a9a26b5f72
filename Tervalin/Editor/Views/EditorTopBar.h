// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tervalin::app {

class EditorWindowButtons;

// The band at the top of an editor window, 48 points high, in place of a
// title bar: the window's own buttons at its start, then the tools. Dragging
// it where it shows no control moves the window.
class EditorTopBar : public QWidget {
    Q_OBJECT
public:
    EditorTopBar(std::function<void()> close, std::function<void()> minimize, std::function<void()> zoom,
                 QWidget* parent = nullptr);

    EditorWindowButtons* windowButtons() const { return buttons_; }
    // The row after the window buttons, where the tools go; 10 points
    // between items.
    QHBoxLayout* toolRow() const { return tools_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EditorWindowButtons* buttons_;
    QHBoxLayout* tools_;
    // Where a drag that the window system does not move started, relative
    // to the window.
    std::optional<QPoint> dragOffset_;
};

} // namespace tervalin::app
