// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/CaptureConfig.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Holds the choices for a recording or timed capture, derives the labels and button state from
// them, and packs them into a CaptureRequest. The setters store any finite number as entered;
// shotCount and request apply the limits when they read it, so the stored values may lie outside
// them.
CaptureConfig::CaptureConfig(CaptureMode openedMode, std::filesystem::path defaultFolder, RecorderAudioMode storedAudioMode)
    : mode(openedMode), folder(std::move(defaultFolder)), audioMode(storedAudioMode)
{
}

bool CaptureConfig::setIntervalSeconds(double seconds)
{
    // NaN and infinity are refused and the previous value stays. Zero and negative numbers are
    // accepted, because the readers raise them to shortestInterval.
    if (!std::isfinite(seconds))
        return false;
    intervalSeconds_ = seconds;
    return true;
}

bool CaptureConfig::setDurationMinutes(double minutes)
{
    // Only finiteness is checked here too; request later bounds the duration in seconds.
    if (!std::isfinite(minutes))
        return false;
    durationMinutes_ = minutes;
    return true;
}

int CaptureConfig::shotCount() const
{
    // Huge but finite entries would not fit an int: they are far over the
    // limit anyway.
    const double shots = std::round(durationMinutes_ * 60 / std::max(intervalSeconds_, shortestInterval));
    // The multiplication by 60 can overflow to infinity, which also fails this comparison. It has
    // to come before the cast, since converting a double that does not fit an int is undefined.
    if (!(shots < 1e9))
        return 1'000'000'000;
    // A zero or negative duration still counts as one shot.
    return std::max(1, static_cast<int>(shots));
}

std::string CaptureConfig::shotCountText() const
{
    const int shots = shotCount();
    // Exactly maxShots still gets the plain count; the warning starts one above it.
    if (shots > maxShots)
        return "That's " + std::to_string(shots) + " shots \u2014 raise the interval or lower the duration.";
    return "\u2248 " + std::to_string(shots) + (shots == 1 ? " shot" : " shots");
}

std::string_view CaptureConfig::description() const
{
    if (mode == CaptureMode::timelapse)
        return "Save a still every few seconds into its own folder \u2014 great for documenting a long process, "
               "optionally rolled up into a GIF or sped-up video.";
    // X11 cannot leave a window out of a recording of the screen: the HUD
    // moves out of a region when the screen has room, and shows in a
    // recording of the whole screen.
    return "Record the screen as a smooth video or GIF \u2014 choose a frame rate and an area. "
           "The HUD stays out of region recordings when there is room for it.";
}

std::string_view CaptureConfig::startTitle() const { return mode == CaptureMode::video ? "Record" : "Start"; }

// The shot limit holds back only a timelapse; a video can start whatever the interval and duration
// are.
bool CaptureConfig::startEnabled() const { return mode == CaptureMode::video || !tooManyShots(); }

std::string CaptureConfig::areaLabel() const
{
    return region ? "Region \u00B7 " + pixelSizeLabel(*region) : "Whole screen";
}

std::string_view CaptureConfig::areaSymbol() const { return region ? "crop" : "display"; }

std::string_view CaptureConfig::regionButtonTitle() const { return region ? "Reselect\u2026" : "Select Region\u2026"; }

std::optional<std::string_view> CaptureConfig::audioCaption() const
{
    switch (audioMode) {
    case RecorderAudioMode::off: return std::nullopt;
    case RecorderAudioMode::system: return "Record the sound your computer is playing.";
    case RecorderAudioMode::microphone: return "Record your voice from the default microphone.";
    case RecorderAudioMode::both: return "Mix your microphone over the system sound (for narrated tutorials).";
    }
    // Reached only by a value outside the four cases above.
    return std::nullopt;
}

std::string CaptureConfig::folderName() const
{
    const auto name = folder.filename();
    // A path that ends in a separator, such as the root, has no filename, so the whole path is
    // shown instead of an empty label.
    return name.empty() ? folder.string() : name.string();
}

CaptureRequest CaptureConfig::request() const
{
    CaptureRequest request;
    request.mode = mode;
    request.region = region;
    request.folder = folder;
    request.fps = fps;
    request.videoFormat = videoFormat;
    request.videoQuality = videoQuality;
    request.gifQuality = gifQuality;
    // Zero or less sets no limit and leaves maxDuration as the new request has it.
    if (stopAfter > 0)
        request.maxDuration = stopAfter;
    request.showsCursor = showsCursor;
    request.audioMode = audioMode;
    // The interval must be bounded first, because the next line uses the result as the shortest
    // duration. A duration of 0 minutes with a bounded interval of 30 seconds becomes 30 seconds,
    // unless maxDurationMinutes allows less, as the upper limit is applied last.
    request.interval = std::min(std::max(intervalSeconds_, shortestInterval), maxIntervalSeconds);
    request.duration = std::min(std::max(durationMinutes_ * 60, request.interval), maxDurationMinutes * 60);
    request.assembly = assembly;
    request.playbackFPS = playbackFPS;
    return request;
}

} // namespace tervalin::app
