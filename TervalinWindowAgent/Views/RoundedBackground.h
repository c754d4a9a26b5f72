// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace tervalin::window_agent {

// The body of a panel or card: a rounded rectangle filled with one colour
// and outlined in another, drawn in one piece. Its children lie on it.
class RoundedBackground : public QWidget {
    Q_OBJECT

public:
    RoundedBackground(QColor fill, QColor border, qreal borderWidth, qreal cornerRadius, QWidget* parent = nullptr);

    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }
    qreal cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor fill_;
    const QColor border_;
    const qreal borderWidth_;
    const qreal cornerRadius_;
};

} // namespace tervalin::window_agent
