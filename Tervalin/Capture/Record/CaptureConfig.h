// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Recording/CaptureOptions.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// One choice of a picker: its title and the value it sets.
template <typename T>
struct CaptureChoice {
    std::string_view title;
    T value;
};

// The state of the "Capture & Record" window and the rules behind its
// controls: what each row offers, the texts that follow the choices, the
// shot count and the request that Start hands over. The view only draws
// it and forwards the user's changes. Every opening starts from the same
// values except the audio mode, which the caller reads from the defaults.
class CaptureConfig {
public:
    static constexpr double maxIntervalSeconds = 600;
    static constexpr double maxDurationMinutes = 120;
    static constexpr int maxShots = 3000;
    // The shortest interval a timed capture takes; a shorter one counts as
    // this.
    static constexpr double shortestInterval = 0.5;

    static constexpr std::array<CaptureChoice<int>, 4> frameRates{{{"15", 15}, {"24", 24}, {"30", 30}, {"60", 60}}};
    static constexpr std::array<CaptureChoice<double>, 5> stopAfterChoices{
        {{"Manual", 0}, {"10s", 10}, {"30s", 30}, {"1m", 60}, {"5m", 300}}};
    static constexpr std::array<CaptureChoice<double>, 4> intervalPresets{
        {{"2s", 2}, {"3s", 3}, {"5s", 5}, {"10s", 10}}};
    static constexpr std::array<CaptureChoice<double>, 4> durationPresets{
        {{"30s", 0.5}, {"1m", 1}, {"5m", 5}, {"15m", 15}}};
    static constexpr std::array<CaptureChoice<int>, 4> playbackRates{
        {{"10 fps", 10}, {"15 fps", 15}, {"24 fps", 24}, {"30 fps", 30}}};

    CaptureConfig(CaptureMode mode, std::filesystem::path defaultFolder, RecorderAudioMode storedAudioMode);

    CaptureMode mode;
    std::optional<RegionSelection> region;
    std::filesystem::path folder;
    int fps = 30;
    VideoFormat videoFormat = VideoFormat::mp4;
    VideoQuality videoQuality = VideoQuality::better;
    GifQuality gifQuality = GifQuality::medium;
    // Seconds; 0 stops by hand.
    double stopAfter = 0;
    bool showsCursor = true;
    RecorderAudioMode audioMode;
    TimelapseAssembly assembly = TimelapseAssembly::none;
    int playbackFPS = 15;

    double intervalSeconds() const { return intervalSeconds_; }
    double durationMinutes() const { return durationMinutes_; }
    // Any finite number is taken as typed (Start applies the limits); an
    // infinity or "not a number" is refused and the field keeps its value.
    bool setIntervalSeconds(double seconds);
    bool setDurationMinutes(double minutes);

    // Stills the timed capture will take with the values as typed.
    int shotCount() const;
    bool tooManyShots() const { return shotCount() > maxShots; }
    // "≈ 20 shots", or the warning while the count is over the limit.
    std::string shotCountText() const;

    std::string_view description() const;
    std::string_view startTitle() const;
    // The timed capture refuses to start with more stills than it can hold.
    bool startEnabled() const;
    // "Whole screen", or "Region · 2880 × 1620" in the region's pixels.
    std::string areaLabel() const;
    std::string_view areaSymbol() const;
    std::string_view regionButtonTitle() const;
    // The line under the audio choice; none for no sound.
    std::optional<std::string_view> audioCaption() const;
    static constexpr std::string_view gifCaption =
        "Recorded at full rate, then down-sampled to a compact, looping GIF. (No audio in GIFs.)";
    // The folder's own name, as the "Save to" row shows it.
    std::string folderName() const;

    // The run Start begins, with the limits applied.
    CaptureRequest request() const;

private:
    double intervalSeconds_ = 3;
    double durationMinutes_ = 1;
};

} // namespace tervalin::app
