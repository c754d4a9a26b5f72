// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/SystemMetricsMonitor.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {

enum class Metric { cpu, memory, disk, wifi, ethernet, gpu };

struct MetricLook {
    Metric metric;
    const char* name;
    // An icon of the desktop's theme.
    const char* icon;
    // sRGB components 0 … 1.
    double red, green, blue;
};

// The six metrics in the order of the list, with their names and colours.
const std::array<MetricLook, 6>& metricTable();
const MetricLook& lookOf(Metric metric);

// One number per sample, oldest first.
std::vector<double> metricValues(Metric metric, const std::vector<SystemMetricsSample>& history);
// The value at the top of the graph: 100 for shares; for networks 1.15 × the
// peak, at least 256 KiB/s.
double metricScale(Metric metric, const std::vector<double>& values);
std::string currentText(Metric metric, const SystemMetricsSample& latest);
// A rate as a memory size per second ("1.2 MB/s"); negative counts as 0.
std::string rateText(double bytesPerSecond);
// The statistics below the large graph, label and value.
std::vector<std::pair<std::string, std::string>> metricStats(Metric metric, const SystemMetricsSample& latest,
                                                             unsigned coreCount);

// Where a graph's points lie: the newest on the right edge, older ones
// a step apart to the left; values clamped to 0 … scale. Fewer than two
// values, or a scale not above 0, give no points (no line is drawn).
struct GraphPoint {
    double x, y;
};
std::vector<GraphPoint> graphPoints(const std::vector<double>& values, double maxValue, int slotCount, double width,
                                    double height);

} // namespace tervalin::app
