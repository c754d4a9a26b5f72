// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QWidget>

#include <array>

class QPainter;

namespace vantrel::design {

// Where the parts of the product's mark lie in an s by s square at the
// origin: every length is a fraction of s, except the back window's edge,
// which never gets thinner than half a point.
struct WindowMarkGeometry {
    QRectF tile;
    qreal tileRadius = 0;
    QRectF backWindow;
    QRectF frontWindow;
    QRectF titleBar;
    qreal windowRadius = 0;
    qreal backEdgeWidth = 0;
    std::array<QRectF, 3> buttons;
};
WindowMarkGeometry windowMarkGeometry(qreal size);
void paintWindowMark(QPainter& painter, const QPointF& origin, qreal size);

// The product's mark, two overlapping windows on a blue tile, at any size:
// the one drawing that the first-run wizard and the settings sidebar share.
class VantrelWindowMark : public QWidget {
    Q_OBJECT

public:
    explicit VantrelWindowMark(qreal size, QWidget* parent = nullptr);
    qreal markSize() const { return size_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal size_;
};

} // namespace vantrel::design
