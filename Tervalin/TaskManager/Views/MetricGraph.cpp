// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/MetricGraph.h"

#include "Tervalin/TaskManager/PerformanceMetrics.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

// Draws a series of readings as a line over a fading fill, with grid lines behind if asked for.
// setSeries stores the values, scale and colour and requests a repaint; paintEvent works out the
// points from the widget's size at that moment, so a resize needs no new series. The layers go
// from back to front: grid, fill, line.
MetricGraph::MetricGraph(int slotCount, bool showGrid, QWidget* parent)
    : QWidget(parent), slotCount_(slotCount), showGrid_(showGrid)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void MetricGraph::setSeries(std::vector<double> values, double maxValue, const QColor& accent)
{
    values_ = std::move(values);
    maxValue_ = maxValue;
    accent_ = accent;
    update();
}

void MetricGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const double height = this->height();
    if (showGrid_) {
        QColor grid = palette().color(QPalette::WindowText);
        grid.setAlphaF(0.06F);
        painter.setPen(QPen(grid, 0.5));
        // At a height of 200 these lines fall at 0, 50, 100, 150 and 200.
        for (int line = 0; line <= 4; ++line)
            painter.drawLine(QPointF(0, height * line / 4), QPointF(width, height * line / 4));
        for (int line = 0; line <= 6; ++line)
            painter.drawLine(QPointF(width * line / 6, 0), QPointF(width * line / 6, height));
    }
    const auto points = graphPoints(values_, maxValue_, slotCount_, width, height);
    // An empty list has no front or back to read, so only the grid, if shown, is painted.
    if (points.empty())
        return;
    QPainterPath line;
    line.moveTo(points.front().x, points.front().y);
    for (std::size_t index = 1; index < points.size(); ++index)
        line.lineTo(points[index].x, points[index].y);
    QPainterPath area;
    // The outline rises from the bottom edge to the first point, follows the line, then drops to
    // the bottom edge under the last point.
    area.moveTo(points.front().x, height);
    area.lineTo(points.front().x, points.front().y);
    area.connectPath(line);
    area.lineTo(points.back().x, height);
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, height);
    QColor top = accent_;
    top.setAlphaF(0.38F);
    QColor bottom = accent_;
    bottom.setAlphaF(0.03F);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(area, fill);
    painter.strokePath(line, QPen(accent_, 1.6));
}

} // namespace tervalin::app
