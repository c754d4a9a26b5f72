// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace tervalin::app {

// A line graph of a metric's last minute: the newest value on the right
// edge, the area under the line in a fading tint, an optional grid.
class MetricGraph final : public QWidget {
public:
    MetricGraph(int slotCount, bool showGrid, QWidget* parent = nullptr);

    void setSeries(std::vector<double> values, double maxValue, const QColor& accent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    double maxValue_ = 100;
    QColor accent_;
    int slotCount_;
    bool showGrid_;
};

} // namespace tervalin::app
