// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ConfigCoding.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vantrel::core;

// The default configuration of a heavy user: 40 pinned taskbar items and 30
// applications with their own keyboard profile, in the file form.
std::string heavyConfigFile()
{
    VantrelConfig config = VantrelConfig::defaults();
    config.taskbar.pinned.clear();
    for (int index = 0; index < 40; ++index)
        config.taskbar.pinned.push_back("com.example.application" + std::to_string(index));
    config.taskbar.order = config.taskbar.pinned;
    for (int index = 0; index < 30; ++index) {
        AppKeyboardProfile profile;
        profile.policy = index % 3 == 0 ? AppKeyboardPolicy::native : AppKeyboardPolicy::custom;
        profile.chords = {{KeyboardChordID::copy, true}, {KeyboardChordID::paste, false}, {KeyboardChordID::save, true}};
        config.keyboard.appProfiles["com.example.editor" + std::to_string(index)] = profile;
    }
    return encodeConfig(config);
}

const std::string& file()
{
    static const std::string bytes = heavyConfigFile();
    return bytes;
}

// What a load and a save cost together: decode (with migration and
// normalisation) and encode back to the file form.
void configRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        VantrelConfig config = decodeConfig(file());
        std::string bytes = encodeConfig(config);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file().size()));
}
BENCHMARK(configRoundTrip);

// The floor the round trip is measured against: the same bytes parsed into
// the DOM and written back, with no record in between.
void bareDomParseAndDump(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes = platform::json::write(platform::json::parse(file()), platform::json::WriteStyle::pretty);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file().size()));
}
BENCHMARK(bareDomParseAndDump);

} // namespace

BENCHMARK_MAIN();
