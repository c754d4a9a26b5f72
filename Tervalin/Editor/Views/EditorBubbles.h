// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace tervalin::app {

// A short white text on a dark rounded shape, laid over the editor window
// without taking the mouse: the toolbar's hover text, and the message at the
// bottom of the window (a capsule).
class EditorBubble : public QWidget {
    Q_OBJECT
public:
    enum class Look { tooltip, message };

    explicit EditorBubble(Look look, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    Look look_;
    QString text_;
};

} // namespace tervalin::app
