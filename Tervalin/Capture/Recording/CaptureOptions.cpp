// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/CaptureOptions.h"

#include "Platform/Foundation/Defaults/Defaults.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tervalin::app {

namespace {

// Gives the option enumerations their stored names, their picker titles and the numbers that
// depend on them. The name tables are joined to the enumerations by position alone: writing turns
// a case into a row index, while reading finds a row and takes the case at the same place in the
// header's arrays. Tables, arrays and declarations must therefore keep one order. The remaining
// functions derive values from the options, such as a region's size label and the number of
// planned stills.
struct Names {
    std::string_view raw;
    std::string_view title;
};

constexpr Names captureModeNames[] = {{"video", "Video"}, {"timelapse", "Timelapse"}};
constexpr Names videoFormatNames[] = {{"mp4", "MP4"}, {"gif", "GIF"}};
constexpr Names audioModeNames[] = {{"off", "None"}, {"system", "System"}, {"microphone", "Mic"}, {"both", "Both"}};
constexpr Names assemblyNames[] = {{"none", "Frames only"}, {"gif", "GIF"}, {"mp4", "Video"}};
constexpr Names videoQualityNames[] = {{"good", "Good"}, {"better", "Better"}, {"best", "Best"}};
constexpr Names gifQualityNames[] = {{"small", "Small"}, {"medium", "Medium"}, {"large", "Large"}};

// The loop bound comes from the table, so `cases` must hold at least N entries. Text that matches
// no row, the empty string included, gives nullopt, and the caller picks the fallback.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const Names (&names)[N], const auto& cases, std::string_view raw)
{
    for (std::size_t index = 0; index < N; ++index)
        if (names[index].raw == raw)
            return cases[index];
    return std::nullopt;
}

// Valid as a row number only while the enumerators count up from 0 without explicit values.
template <typename Enum>
std::size_t index(Enum value)
{
    return static_cast<std::size_t>(value);
}

long roundedHalfAway(double value) { return std::lround(value); }

} // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view rawValue(CaptureMode mode) { return captureModeNames[index(mode)].raw; }
std::string_view rawValue(VideoFormat format) { return videoFormatNames[index(format)].raw; }
std::string_view rawValue(RecorderAudioMode mode) { return audioModeNames[index(mode)].raw; }
std::string_view rawValue(TimelapseAssembly assembly) { return assemblyNames[index(assembly)].raw; }
std::string_view rawValue(VideoQuality quality) { return videoQualityNames[index(quality)].raw; }
std::string_view rawValue(GifQuality quality) { return gifQualityNames[index(quality)].raw; }

std::string_view title(CaptureMode mode) { return captureModeNames[index(mode)].title; }
std::string_view title(VideoFormat format) { return videoFormatNames[index(format)].title; }
std::string_view title(RecorderAudioMode mode) { return audioModeNames[index(mode)].title; }
std::string_view title(TimelapseAssembly assembly) { return assemblyNames[index(assembly)].title; }
std::string_view title(VideoQuality quality) { return videoQualityNames[index(quality)].title; }
std::string_view title(GifQuality quality) { return gifQualityNames[index(quality)].title; }

std::optional<CaptureMode> captureModeFromRaw(std::string_view raw)
{
    return fromRaw<CaptureMode>(captureModeNames, allCaptureModes, raw);
}
std::optional<VideoFormat> videoFormatFromRaw(std::string_view raw)
{
    return fromRaw<VideoFormat>(videoFormatNames, allVideoFormats, raw);
}
std::optional<RecorderAudioMode> recorderAudioModeFromRaw(std::string_view raw)
{
    return fromRaw<RecorderAudioMode>(audioModeNames, allRecorderAudioModes, raw);
}
std::optional<TimelapseAssembly> timelapseAssemblyFromRaw(std::string_view raw)
{
    return fromRaw<TimelapseAssembly>(assemblyNames, allTimelapseAssemblies, raw);
}
std::optional<VideoQuality> videoQualityFromRaw(std::string_view raw)
{
    return fromRaw<VideoQuality>(videoQualityNames, allVideoQualities, raw);
}
std::optional<GifQuality> gifQualityFromRaw(std::string_view raw)
{
    return fromRaw<GifQuality>(gifQualityNames, allGifQualities, raw);
}

bool capturesSystemAudio(RecorderAudioMode mode)
{
    return mode == RecorderAudioMode::system || mode == RecorderAudioMode::both;
}
bool capturesMicrophone(RecorderAudioMode mode)
{
    return mode == RecorderAudioMode::microphone || mode == RecorderAudioMode::both;
}

// Values stand in the order good, better, best. At `better`, 1920 × 1080 at 30 frames a second
// comes to 2,073,600 × 30 × 0.11, about 6.8 Mbit/s.
double bitsPerPixel(VideoQuality quality)
{
    constexpr double values[] = {0.06, 0.11, 0.20};
    return values[index(quality)];
}
// The largest value equals GifExportLimits::largestSide; gifFrameSide would cut anything above it.
double maxPixelSize(GifQuality quality)
{
    constexpr double values[] = {480, 720, 1080};
    return values[index(quality)];
}
double framesPerSecond(GifQuality quality)
{
    constexpr double values[] = {10, 15, 20};
    return values[index(quality)];
}

RecorderAudioMode storedAudioMode(const platform::Defaults& defaults)
{
    const auto stored = defaults.stringValue(audioModeDefaultsKey);
    return stored ? recorderAudioModeFromRaw(*stored).value_or(RecorderAudioMode::off) : RecorderAudioMode::off;
}

// Writes the raw name that storedAudioMode looks up, so renaming a raw value in audioModeNames
// makes settings stored earlier read as `off`.
void storeAudioMode(platform::Defaults& defaults, RecorderAudioMode mode)
{
    defaults.set(std::string(audioModeDefaultsKey), std::string(rawValue(mode)));
}

std::string pixelSizeLabel(const RegionSelection& region)
{
    // Scaling comes before rounding: 33.5 points at scale 1.5 are 50.25, shown as 50, whereas
    // rounding the points first would give 51.
    const double scale = region.screen.backingScaleFactor;
    return std::to_string(roundedHalfAway(region.rect.width * scale)) + " \u00D7 " +
           std::to_string(roundedHalfAway(region.rect.height * scale));
}

int plannedShotCount(double durationMinutes, double intervalSeconds)
{
    // The floor of 0.5 also keeps a zero interval from dividing by zero. One minute every 3 s
    // gives 20 stills; every 0.1 s counts as every 0.5 s and gives 120.
    const double shots = durationMinutes * 60 / std::max(intervalSeconds, 0.5);
    return static_cast<int>(std::max(1L, roundedHalfAway(shots)));
}

} // namespace tervalin::app
