// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace platform::json;

// A settings-and-state document of about 20 KB in the pretty form: nested
// objects, arrays of objects, paths full of slashes, and integers, large
// integers and fractions mixed.
Value realisticDocument()
{
    Array pinned;
    for (int i = 0; i < 30; ++i) {
        // Every third badge is null and the rest are numbers held as strings: i = 3 gives null, i
        // = 4 gives "28".
        pinned.push_back(Object{
            {"identifier", "com.example.application" + std::to_string(i)},
            {"path", "/usr/share/applications/application-" + std::to_string(i) + ".desktop"},
            {"order", i},
            {"badge", i % 3 == 0 ? Value(nullptr) : Value(std::to_string(i * 7))},
            {"visible", i % 2 == 0},
        });
    }
    Object profiles;
    for (int i = 0; i < 25; ++i) {
        profiles.emplace("org.vendor.tool" + std::to_string(i),
                         Object{{"policy", i % 2 ? "remap" : "passThrough"},
                                {"delayMilliseconds", 80 + i},
                                {"scale", 0.25 * i + 0.1},
                                {"layers", Array{"base", "symbols", "navigation"}}});
    }
    Array windows;
    for (int i = 0; i < 30; ++i) {
        // Identifiers start at 2^53 + 1, the first whole number a double cannot hold, so they
        // survive only if integers stay integers. The title adds a multi-byte dash and quotes that
        // must be escaped.
        windows.push_back(Object{
            {"identifier", std::int64_t{9007199254740993} + i},
            {"title", "Report " + std::to_string(i) + " \xE2\x80\x94 Editor (draft/\"final\")"},
            {"frame", Object{{"x", 12.5 * i}, {"y", -3.75 * i}, {"width", 1280.0}, {"height", 720.25}}},
            {"process", 4000 + i},
        });
    }
    Array recent;
    for (int i = 0; i < 30; ++i)
        recent.push_back("/home/user/Documents/Projects/report-" + std::to_string(i) + ".pdf");
    // The counters sit at the edges of the number types: the largest unsigned 64-bit integer,
    // which no signed one can hold, and 5e-324, the smallest double above zero.
    return Object{
        {"version", 3},
        {"taskbar", Object{{"pinned", std::move(pinned)}, {"autoHide", false}, {"size", 48.5}}},
        {"keyboard", Object{{"appProfiles", std::move(profiles)}}},
        {"windows", std::move(windows)},
        {"recent", std::move(recent)},
        {"counters", Array{std::uint64_t{18446744073709551615u}, 1e300, 5e-324, -0.1, 0}},
    };
}

// Built on the first call and then shared read-only, so both styles are measured on the same tree.
const Value& document()
{
    static const Value value = realisticDocument();
    return value;
}

void writeBenchmark(benchmark::State& state, WriteStyle style)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = write(document(), style);
        // The document never changes, so the last size stands for each pass: 1000 passes of 20000
        // bytes count as 20 MB.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["documentBytes"] = static_cast<double>(bytes);
}

// The text is written before the loop, so only parsing and the release of the parsed tree are
// timed.
void parseBenchmark(benchmark::State& state, WriteStyle style)
{
    const std::string text = write(document(), style);
    for (auto _ : state) {
        Value value = parse(text);
        benchmark::DoNotOptimize(&value);
    }
    // Bytes here are input text, whitespace included, so compare the styles by time per pass, not
    // by throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["documentBytes"] = static_cast<double>(text.size());
}

// The second argument only names the case, as in writeBenchmark/pretty; the third is passed as the
// style.
BENCHMARK_CAPTURE(writeBenchmark, pretty, WriteStyle::pretty);
BENCHMARK_CAPTURE(writeBenchmark, compact, WriteStyle::compact);
BENCHMARK_CAPTURE(parseBenchmark, pretty, WriteStyle::pretty);
BENCHMARK_CAPTURE(parseBenchmark, compact, WriteStyle::compact);

} // namespace

BENCHMARK_MAIN();
