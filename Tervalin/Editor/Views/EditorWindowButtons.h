// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tervalin::app {

// The window's own close, minimise and zoom buttons, drawn in place of a
// title bar's: three circles in their colours while the window is active and
// grey while it is not, each showing its glyph while the pointer is over the
// group. They keep working in an inactive window.
class EditorWindowButtons : public QWidget {
    Q_OBJECT
public:
    EditorWindowButtons(std::function<void()> close, std::function<void()> minimize, std::function<void()> zoom,
                        QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return close_; }
    QAbstractButton* minimizeButton() const { return minimize_; }
    QAbstractButton* zoomButton() const { return zoom_; }
    bool isHovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAbstractButton* close_;
    QAbstractButton* minimize_;
    QAbstractButton* zoom_;
    bool hovered_ = false;
};

} // namespace tervalin::app
