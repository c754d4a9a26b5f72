// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/PerformanceMetrics.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {
namespace {

// Turns system samples into the values, texts and points of one graph per metric. metricValues
// takes one number from each sample through valueOf, metricScale derives the top of the graph from
// those numbers, and graphPoints lays both out in a given width and height. currentText and
// metricStats describe a single sample in words. This constant is the lowest top of a network
// graph in bytes per second, so that slight traffic does not fill the whole height.
constexpr double minimumNetworkScale = 262144.0;

double memoryShare(const SystemMetricsSample& sample)
{
    // Dividing by a total of 0 would give NaN or infinity, which would go on into the graph and
    // the texts.
    if (sample.memTotal == 0)
        return 0;
    return static_cast<double>(sample.memUsed) / static_cast<double>(sample.memTotal) * 100.0;
}

double valueOf(Metric metric, const SystemMetricsSample& sample)
{
    switch (metric) {
    case Metric::cpu:
        return sample.cpu;
    case Metric::memory:
        return memoryShare(sample);
    case Metric::disk:
        return sample.diskActivePercent;
    case Metric::wifi:
        // Both directions share one line: 300000 received and 100000 sent give 400000.
        return sample.wifiRxBps + sample.wifiTxBps;
    case Metric::ethernet:
        return sample.ethRxBps + sample.ethTxBps;
    case Metric::gpu:
        // The graph needs a number for each sample, so a missing reading counts as 0 here;
        // currentText and metricStats show it as missing instead.
        return sample.gpu.value_or(0.0);
    }
    return 0;
}

} // namespace

const std::array<MetricLook, 6>& metricTable()
{
    // lookOf indexes this table by the enumerator's value, so the rows must keep the order of
    // Metric, and a new metric needs its row at the same place in both.
    static const std::array<MetricLook, 6> table{{
        {Metric::cpu, "CPU", "cpu", 0.30, 0.55, 0.98},
        {Metric::memory, "Memory", "media-flash", 0.60, 0.40, 0.92},
        {Metric::disk, "Disk", "drive-harddisk", 0.20, 0.70, 0.50},
        {Metric::wifi, "Wi-Fi", "network-wireless", 0.18, 0.62, 0.78},
        {Metric::ethernet, "Ethernet", "network-wired", 0.36, 0.50, 0.66},
        {Metric::gpu, "GPU", "video-display", 0.93, 0.55, 0.20},
    }};
    return table;
}

const MetricLook& lookOf(Metric metric) { return metricTable()[static_cast<std::size_t>(metric)]; }

std::vector<double> metricValues(Metric metric, const std::vector<SystemMetricsSample>& history)
{
    std::vector<double> values;
    values.reserve(history.size());
    for (const auto& sample : history)
        values.push_back(valueOf(metric, sample));
    return values;
}

double metricScale(Metric metric, const std::vector<double>& values)
{
    if (metric != Metric::wifi && metric != Metric::ethernet)
        return 100.0;
    if (values.empty())
        return minimumNetworkScale;
    // A peak of 1000000 gives a top of 1150000, which leaves room above the line. A peak of 100000
    // gives 115000, so the minimum of 262144 applies.
    return std::max(1.15 * *std::max_element(values.begin(), values.end()), minimumNetworkScale);
}

std::string rateText(double bytesPerSecond)
{
    // Converting NaN, infinity or a negative number such as -5 to an unsigned integer is
    // undefined, so these become 0 first. 1536.9 becomes 1536.
    const double whole = std::isfinite(bytesPerSecond) && bytesPerSecond > 0 ? std::floor(bytesPerSecond) : 0.0;
    return memoryText(static_cast<std::uint64_t>(whole)) + "/s";
}

std::string currentText(Metric metric, const SystemMetricsSample& latest)
{
    switch (metric) {
    case Metric::wifi:
    case Metric::ethernet:
        return rateText(valueOf(metric, latest));
    case Metric::gpu:
        return latest.gpu ? wholePercentText(*latest.gpu) : "—";
    default:
        return wholePercentText(valueOf(metric, latest));
    }
}

std::vector<std::pair<std::string, std::string>> metricStats(Metric metric, const SystemMetricsSample& latest,
                                                             unsigned coreCount)
{
    switch (metric) {
    case Metric::cpu:
        return {{"Utilization", wholePercentText(latest.cpu)}, {"Cores", std::to_string(coreCount)}};
    case Metric::memory:
        return {{"In use", memoryText(latest.memUsed)},
                {"Total", memoryText(latest.memTotal)},
                {"Used", wholePercentText(memoryShare(latest))}};
    case Metric::disk:
        return {{"Active", wholePercentText(latest.diskActivePercent)},
                {"Read", rateText(latest.diskReadBps)},
                {"Write", rateText(latest.diskWriteBps)}};
    case Metric::wifi:
        return {{"Receive", rateText(latest.wifiRxBps)}, {"Send", rateText(latest.wifiTxBps)}};
    case Metric::ethernet:
        return {{"Receive", rateText(latest.ethRxBps)}, {"Send", rateText(latest.ethTxBps)}};
    case Metric::gpu:
        return {{"Utilization", latest.gpu ? wholePercentText(*latest.gpu) : "Not reported"}};
    }
    return {};
}

std::vector<GraphPoint> graphPoints(const std::vector<double>& values, double maxValue, int slotCount, double width,
                                    double height)
{
    std::vector<GraphPoint> points;
    if (values.size() < 2 || !(maxValue > 0))
        return points;
    // 60 slots span 59 steps, so a width of 590 makes each step 10. With one slot or fewer the
    // divisor is held at 1, which avoids dividing by 0.
    const double step = width / std::max(slotCount - 1, 1);
    const std::size_t count = values.size();
    points.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const double clamped = std::clamp(values[index], 0.0, maxValue);
        // Counted back from the newest value at x = width, so a short history leaves the left side
        // empty, and more values than slots run past x = 0. y is 0 at the top: with height 100 and
        // scale 200, a value of 50 lies at 75.
        points.push_back({width - static_cast<double>(count - 1 - index) * step, height * (1.0 - clamped / maxValue)});
    }
    return points;
}

} // namespace tervalin::app
