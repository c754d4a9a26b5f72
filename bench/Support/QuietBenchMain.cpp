// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks whose code under test logs as it goes: only
// faults reach standard error, so the lines do not drown the figures.
#include "Platform/Foundation/Log/LogRouter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
