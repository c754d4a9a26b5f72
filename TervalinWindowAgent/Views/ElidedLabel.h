// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace tervalin::window_agent {

// One line of text that ends in an ellipsis where it does not fit, and
// gives way to its neighbours instead of widening its card.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    // What shows at the present width.
    QString shownText() const;
    void setTextColor(const QColor& color);
    QColor textColor() const { return color_; }
    // Left by default; the vertical centre always.
    void setHorizontalAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

} // namespace tervalin::window_agent
