// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/PerformanceMetrics.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

TEST(PerformanceMetricsTest, EmptyHistoryTexts)
{
    // A sample as it is before any reading. The GPU load then counts as not reported, which is
    // shown differently from a load of zero.
    const SystemMetricsSample none;
    EXPECT_EQ(currentText(Metric::cpu, none), "0%");
    EXPECT_EQ(currentText(Metric::memory, none), "0%"); // memTotal 0 is no division
    EXPECT_EQ(currentText(Metric::wifi, none), "Zero KB/s");
    EXPECT_EQ(currentText(Metric::gpu, none), "—");
    EXPECT_EQ(metricStats(Metric::gpu, none, 4),
              (std::vector<std::pair<std::string, std::string>>{{"Utilization", "Not reported"}}));
    EXPECT_TRUE(metricValues(Metric::cpu, {}).empty());
}

TEST(PerformanceMetricsTest, ScalesAndTexts)
{
    // An empty history gets the lowest scale for rates, 262144.
    EXPECT_EQ(metricScale(Metric::ethernet, {}), 262144.0);
    // The peak of 2000 with its margin gives 1.15 * 2000 = 2300, below that floor, so the floor
    // stays.
    EXPECT_EQ(metricScale(Metric::wifi, {1000.0, 2000.0}), 262144.0);
    EXPECT_DOUBLE_EQ(metricScale(Metric::wifi, {1048576.0, 10.0}), 1.15 * 1048576.0);
    // Percentages keep a fixed scale of 100, even when a value exceeds it.
    EXPECT_EQ(metricScale(Metric::gpu, {250.0}), 100.0);
    SystemMetricsSample sample;
    sample.cpu = 42.6;
    sample.memUsed = 512ULL << 20;
    sample.memTotal = 1024ULL << 20;
    // Above 100 on purpose: the text shows the value as reported and does not cap it.
    sample.gpu = 130.0;
    sample.ethRxBps = -5;
    EXPECT_EQ(currentText(Metric::cpu, sample), "43%");
    EXPECT_EQ(currentText(Metric::memory, sample), "50%");
    EXPECT_EQ(currentText(Metric::gpu, sample), "130%");
    EXPECT_EQ(rateText(-5), "Zero KB/s");
    EXPECT_EQ(metricStats(Metric::memory, sample, 4)[0], (std::pair<std::string, std::string>{"In use", "512.0 MB"}));
    // The 4 passed as the last argument comes back as the second CPU entry.
    EXPECT_EQ(metricStats(Metric::cpu, sample, 4)[1].second, "4");
}

TEST(PerformanceMetricsTest, GraphPointsNewestOnTheRightEdge)
{
    // A single value makes no line, and a scale of 0 could not be divided by; both give no points.
    EXPECT_TRUE(graphPoints({50.0}, 100, 60, 590, 100).empty());
    EXPECT_TRUE(graphPoints({1.0, 2.0}, 0, 60, 590, 100).empty());
    const auto two = graphPoints({0.0, 150.0}, 100, 60, 590, 100);
    ASSERT_EQ(two.size(), 2U);
    EXPECT_DOUBLE_EQ(two[1].x, 590.0);
    EXPECT_DOUBLE_EQ(two[0].x, 580.0); // one step of 590 / 59
    EXPECT_DOUBLE_EQ(two[0].y, 100.0); // 0 on the bottom edge
    EXPECT_DOUBLE_EQ(two[1].y, 0.0);   // above the scale on the top edge
}

} // namespace
} // namespace tervalin::app
