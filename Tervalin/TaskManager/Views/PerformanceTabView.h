// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/PerformanceMetrics.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <array>

class QLabel;
class QHBoxLayout;
class QPushButton;

namespace tervalin::app {

class MetricGraph;

// The Performance tab: the six metrics with their current values and mini
// graphs on the left, the chosen one in detail on the right. It only reads
// the window's metrics sampler and redraws at every sample.
class PerformanceTabView final : public QWidget {
public:
    PerformanceTabView(SystemMetricsMonitor& metrics, unsigned coreCount, QWidget* parent = nullptr);

    Metric selected() const { return selected_; }
    void select(Metric metric);
    QString headerText() const;
    QStringList statsTexts() const;

private:
    struct Row {
        QPushButton* button;
        QLabel* name;
        QLabel* value;
        MetricGraph* graph;
    };
    void redraw(const std::vector<SystemMetricsSample>& history);

    SystemMetricsMonitor& metrics_;
    unsigned coreCount_;
    Metric selected_ = Metric::cpu;
    std::array<Row, 6> rows_{};
    QLabel* detailName_;
    QLabel* detailValue_;
    MetricGraph* detailGraph_;
    QHBoxLayout* stats_;
    QWidget* statsHolder_;
    platform::Subscription published_;
};

} // namespace tervalin::app
