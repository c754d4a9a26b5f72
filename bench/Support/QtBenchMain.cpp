// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks of Qt views: one QApplication on the offscreen
// platform for the whole run, so widgets are made and drawn without a
// display.
#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
