// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Tervalin/Capture/CaptureMode.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Defaults;
}

namespace tervalin::app {

// The options of one run of the "Capture & Record" window. Each enumeration
// is written as its case name (its raw value); reading accepts exactly those
// names, case-sensitively. The arrays list the cases in the order every
// picker offers them.

enum class VideoFormat { mp4, gif };
enum class RecorderAudioMode { off, system, microphone, both };
enum class TimelapseAssembly { none, gif, mp4 };
enum class VideoQuality { good, better, best };
enum class GifQuality { small, medium, large };

inline constexpr std::array allCaptureModes{CaptureMode::video, CaptureMode::timelapse};
inline constexpr std::array allVideoFormats{VideoFormat::mp4, VideoFormat::gif};
inline constexpr std::array allRecorderAudioModes{RecorderAudioMode::off, RecorderAudioMode::system,
                                                  RecorderAudioMode::microphone, RecorderAudioMode::both};
inline constexpr std::array allTimelapseAssemblies{TimelapseAssembly::none, TimelapseAssembly::gif,
                                                   TimelapseAssembly::mp4};
inline constexpr std::array allVideoQualities{VideoQuality::good, VideoQuality::better, VideoQuality::best};
inline constexpr std::array allGifQualities{GifQuality::small, GifQuality::medium, GifQuality::large};

std::string_view rawValue(CaptureMode mode);
std::string_view rawValue(VideoFormat format);
std::string_view rawValue(RecorderAudioMode mode);
std::string_view rawValue(TimelapseAssembly assembly);
std::string_view rawValue(VideoQuality quality);
std::string_view rawValue(GifQuality quality);

std::string_view title(CaptureMode mode);
std::string_view title(VideoFormat format);
std::string_view title(RecorderAudioMode mode);
std::string_view title(TimelapseAssembly assembly);
std::string_view title(VideoQuality quality);
std::string_view title(GifQuality quality);

std::optional<CaptureMode> captureModeFromRaw(std::string_view raw);
std::optional<VideoFormat> videoFormatFromRaw(std::string_view raw);
std::optional<RecorderAudioMode> recorderAudioModeFromRaw(std::string_view raw);
std::optional<TimelapseAssembly> timelapseAssemblyFromRaw(std::string_view raw);
std::optional<VideoQuality> videoQualityFromRaw(std::string_view raw);
std::optional<GifQuality> gifQualityFromRaw(std::string_view raw);

bool capturesSystemAudio(RecorderAudioMode mode);
bool capturesMicrophone(RecorderAudioMode mode);
// Encoder bits per pixel and frame.
double bitsPerPixel(VideoQuality quality);
double maxPixelSize(GifQuality quality);
double framesPerSecond(GifQuality quality);

inline constexpr std::string_view audioModeDefaultsKey = "tervalin.recorder.audioMode";
// The stored audio mode: `off` when the key is missing or holds anything
// but a raw value.
RecorderAudioMode storedAudioMode(const platform::Defaults& defaults);
void storeAudioMode(platform::Defaults& defaults, RecorderAudioMode mode);

// A part of one display: `rect` in points of that display's own area, origin
// at its lower-left corner.
struct RegionSelection {
    platform::DisplayRect rect;
    platform::DisplayScreen screen;

    bool operator==(const RegionSelection&) const = default;
};

// "W × H": the region's size in pixels of its display, each side rounded
// halves away from zero.
std::string pixelSizeLabel(const RegionSelection& region);

// How many stills a timed capture of `durationMinutes` takes every
// `intervalSeconds` (no shorter than 0.5 s): rounded, at least 1.
int plannedShotCount(double durationMinutes, double intervalSeconds);

// One run of the window, as Start hands it over.
struct CaptureRequest {
    CaptureMode mode = CaptureMode::video;
    // Absent: the whole display under the pointer when the run begins.
    std::optional<RegionSelection> region;
    std::filesystem::path folder;
    int fps = 30; // below 1 counts as 1
    VideoFormat videoFormat = VideoFormat::mp4;
    VideoQuality videoQuality = VideoQuality::better;
    GifQuality gifQuality = GifQuality::medium;
    std::optional<double> maxDuration;
    bool showsCursor = true;
    RecorderAudioMode audioMode = RecorderAudioMode::off;
    double interval = 3;
    double duration = 60;
    TimelapseAssembly assembly = TimelapseAssembly::none;
    int playbackFPS = 15;

    // A GIF has no sound, whatever the audio option says.
    RecorderAudioMode recordedAudioMode() const
    {
        return videoFormat == VideoFormat::gif ? RecorderAudioMode::off : audioMode;
    }

    bool operator==(const CaptureRequest&) const = default;
};

} // namespace tervalin::app
