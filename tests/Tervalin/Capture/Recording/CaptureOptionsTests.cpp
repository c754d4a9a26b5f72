// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/CaptureOptions.h"
#include "Tervalin/Capture/Recording/RecordingGeometry.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Pins down the recording options and the arithmetic that turns a capture request into recorder
// settings. The first tests compare each option list with its raw values, titles and numbers,
// using two helpers that turn a list of cases into strings. Later ones store an audio mode in
// defaults and read it back, then take a request and a screen through recordingSettings to pixel
// sides, an origin and a frame rate. The tests share no state: each builds its own request, screen
// or test world.
template <typename Enum, std::size_t N>
std::vector<std::string> raws(const std::array<Enum, N>& cases)
{
    std::vector<std::string> out;
    for (auto value : cases)
        out.emplace_back(rawValue(value));
    return out;
}
// Picks the title overload by the enum type, so one helper serves all the option lists. The
// strings come back in list order, which lets a single comparison check both wording and order.
template <typename Enum, std::size_t N>
std::vector<std::string> titles(const std::array<Enum, N>& cases)
{
    std::vector<std::string> out;
    for (auto value : cases)
        out.emplace_back(title(value));
    return out;
}
using Names = std::vector<std::string>;

TEST(CaptureOptionsTest, EveryCaseHasItsRawValueTitleAndPickerOrder)
{
    // Whole vectors are compared, so a case that is added, dropped or moved fails here too. The
    // parentheses around Names{...} keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(raws(allCaptureModes), (Names{"video", "timelapse"}));
    EXPECT_EQ(titles(allCaptureModes), (Names{"Video", "Timelapse"}));
    EXPECT_EQ(raws(allVideoFormats), (Names{"mp4", "gif"}));
    EXPECT_EQ(titles(allVideoFormats), (Names{"MP4", "GIF"}));
    EXPECT_EQ(raws(allRecorderAudioModes), (Names{"off", "system", "microphone", "both"}));
    EXPECT_EQ(titles(allRecorderAudioModes), (Names{"None", "System", "Mic", "Both"}));
    EXPECT_EQ(raws(allTimelapseAssemblies), (Names{"none", "gif", "mp4"}));
    EXPECT_EQ(titles(allTimelapseAssemblies), (Names{"Frames only", "GIF", "Video"}));
    EXPECT_EQ(raws(allVideoQualities), (Names{"good", "better", "best"}));
    EXPECT_EQ(titles(allVideoQualities), (Names{"Good", "Better", "Best"}));
    EXPECT_EQ(raws(allGifQualities), (Names{"small", "medium", "large"}));
    EXPECT_EQ(titles(allGifQualities), (Names{"Small", "Medium", "Large"}));
}

TEST(CaptureOptionsTest, OnlyAnExactRawValueNamesACase)
{
    for (auto mode : allRecorderAudioModes)
        EXPECT_EQ(recorderAudioModeFromRaw(rawValue(mode)), mode);
    for (auto quality : allGifQualities)
        EXPECT_EQ(gifQualityFromRaw(rawValue(quality)), quality);
    EXPECT_EQ(captureModeFromRaw("timelapse"), CaptureMode::timelapse);
    EXPECT_EQ(timelapseAssemblyFromRaw("mp4"), TimelapseAssembly::mp4);
    EXPECT_EQ(videoQualityFromRaw("best"), VideoQuality::best);
    EXPECT_EQ(videoFormatFromRaw("gif"), VideoFormat::gif);
    // Near misses for an audio mode: titles, other capitals, a leading space, the empty string,
    // and "none", which is a raw value of the timelapse assemblies but not of the audio modes.
    for (const char* wrong : {"Both", "BOTH", " both", "Mic", "", "none"})
        EXPECT_EQ(recorderAudioModeFromRaw(wrong), std::nullopt) << wrong;
    EXPECT_EQ(videoFormatFromRaw("MP4"), std::nullopt);
}

TEST(CaptureOptionsTest, NumbersAndSoundSourcesOfTheOptions)
{
    // Exact comparison of doubles works here because the values are expected to be these
    // constants, not results of arithmetic. The bit rate test further down depends on the same
    // three factors.
    EXPECT_EQ((std::vector{bitsPerPixel(VideoQuality::good), bitsPerPixel(VideoQuality::better),
                           bitsPerPixel(VideoQuality::best)}),
              (std::vector{0.06, 0.11, 0.20}));
    EXPECT_EQ((std::vector{maxPixelSize(GifQuality::small), maxPixelSize(GifQuality::medium),
                           maxPixelSize(GifQuality::large)}),
              (std::vector{480.0, 720.0, 1080.0}));
    EXPECT_EQ((std::vector{framesPerSecond(GifQuality::small), framesPerSecond(GifQuality::medium),
                           framesPerSecond(GifQuality::large)}),
              (std::vector{10.0, 15.0, 20.0}));
    // Pairs of system audio and microphone, matched by index with allRecorderAudioModes: off,
    // system, microphone, both. Reordering that list means reordering these pairs.
    const std::vector<std::pair<bool, bool>> sources = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (std::size_t index = 0; index < allRecorderAudioModes.size(); ++index) {
        EXPECT_EQ(capturesSystemAudio(allRecorderAudioModes[index]), sources[index].first);
        EXPECT_EQ(capturesMicrophone(allRecorderAudioModes[index]), sources[index].second);
    }
}

TEST(CaptureOptionsTest, TheStoredAudioModeReadsAsOffUnlessItIsARawValue)
{
    testing::CaptureTestWorld world;
    auto& defaults = *world.defaults;
    // Nothing has been stored yet, so a missing value reads as off.
    EXPECT_EQ(storedAudioMode(defaults), RecorderAudioMode::off);
    const std::vector<std::pair<std::string, RecorderAudioMode>> cases = {
        {"both", RecorderAudioMode::both}, {"Both", RecorderAudioMode::off},
        {"microphone", RecorderAudioMode::microphone}, {"speakers", RecorderAudioMode::off}};
    for (const auto& [stored, expected] : cases) {
        defaults.set(std::string(audioModeDefaultsKey), stored);
        EXPECT_EQ(storedAudioMode(defaults), expected) << stored;
    }
    // A value of another type under the same key must fall back to off as well.
    defaults.set(std::string(audioModeDefaultsKey), 3);
    EXPECT_EQ(storedAudioMode(defaults), RecorderAudioMode::off);
    storeAudioMode(defaults, RecorderAudioMode::system);
    // The raw value is what gets stored, not the title "System"; a title would read back as off.
    EXPECT_EQ(defaults.stringValue(audioModeDefaultsKey), "system");
}

TEST(CaptureOptionsTest, AGifRecordingHasNoSound)
{
    CaptureRequest request;
    request.audioMode = RecorderAudioMode::both;
    EXPECT_EQ(request.recordedAudioMode(), RecorderAudioMode::both);
    // The recorded mode is worked out from the format when asked, so changing the format after the
    // audio mode is enough to silence the recording.
    request.videoFormat = VideoFormat::gif;
    EXPECT_EQ(request.recordedAudioMode(), RecorderAudioMode::off);
}

TEST(CaptureOptionsTest, PixelSizeLabelRoundsHalvesAwayFromZero)
{
    platform::DisplayScreen screen;
    screen.backingScaleFactor = 2;
    // 100.25 points at scale 2 are 200.5 pixels, shown as 201; rounding halves to even would give
    // 200. In the second case 10.5 becomes 11 and 9.49 becomes 9.
    EXPECT_EQ(pixelSizeLabel({{0, 0, 100.25, 50}, screen}), "201 \u00D7 100");
    screen.backingScaleFactor = 1;
    EXPECT_EQ(pixelSizeLabel({{0, 0, 10.5, 9.49}, screen}), "11 \u00D7 9");
}

TEST(CaptureOptionsTest, PlannedShotCount)
{
    // The first argument is in minutes and the second in seconds: 60 s / 3 s = 20 shots.
    EXPECT_EQ(plannedShotCount(1, 3), 20);
    EXPECT_EQ(plannedShotCount(1, 0.2), 120); // counted as 0.5 s
    EXPECT_EQ(plannedShotCount(1, 600), 1);   // 0.1, but at least one
    EXPECT_EQ(plannedShotCount(1, 8), 8);     // 7.5 rounds up
}

TEST(RecordingGeometryTest, SidesAreRoundedMadeEvenAndAtLeastTwo)
{
    // The side is rounded first, then an odd result drops by one, then 2 is the minimum. So 601.4
    // becomes 601 and then 600, 3.5 becomes 4, and 0.8 becomes 1, then 0, then 2.
    const std::vector<std::pair<double, int>> cases = {
        {602, 602}, {601.4, 600}, {600.4, 600}, {400.4, 400}, {0.8, 2}, {3.5, 4}, {0, 2}};
    for (const auto& [pixels, side] : cases)
        EXPECT_EQ(evenPixelSide(pixels), side) << pixels;
}

TEST(RecordingGeometryTest, ARegionIsRecordedAtTheScreensScaleFromItsTopLeftCorner)
{
    platform::DisplayScreen screen;
    screen.frame = {0, 0, 1512, 982};
    screen.backingScaleFactor = 2;
    CaptureRequest request;
    // A frame rate of 0 is raised to 1 in the settings.
    request.fps = 0;
    request.region = RegionSelection{{100, 80, 301, 201}, screen};
    auto settings = recordingSettings(request, screen, 982);
    EXPECT_EQ(settings.width, 602);
    EXPECT_EQ(settings.height, 402);
    EXPECT_EQ(settings.x, 200);
    // The region's y counts up from the bottom while the recorder's counts down from the top. The
    // region's top edge is at 80 + 201 = 281 points, which leaves 982 - 281 = 701 points above it,
    // or 1402 pixels.
    EXPECT_EQ(settings.y, (982 - 281) * 2);
    EXPECT_EQ(settings.framesPerSecond, 1);

    // Scaling comes before the even rounding: 300.7 points are 601.4 pixels, giving 600, and 200.2
    // points are 400.4 pixels, giving 400.
    request.region = RegionSelection{{0, 0, 300.7, 200.2}, screen};
    settings = recordingSettings(request, screen, 982);
    EXPECT_EQ(std::pair(settings.width, settings.height), std::pair(600, 400));
    request.region = RegionSelection{{0, 0, 0.4, 10}, screen};
    EXPECT_EQ(recordingSettings(request, screen, 982).width, 2);
}

TEST(RecordingGeometryTest, AWholeSecondScreenIsFoundInTheSharedPixelSpace)
{
    platform::DisplayScreen right;
    right.frame = {1280, 224, 1024, 576}; // beside a 1280 × 800 primary, bottoms 224 apart
    CaptureRequest request;
    request.audioMode = RecorderAudioMode::microphone;
    // With no region in the request the whole screen is recorded. Its top edge is at 224 + 576 =
    // 800, level with the top of the 800-point primary, so y is 0 although the frame starts at
    // 224.
    const auto settings = recordingSettings(request, right, 800);
    EXPECT_EQ(std::tuple(settings.x, settings.y, settings.width, settings.height), std::tuple(1280, 0, 1024, 576));
    EXPECT_EQ(settings.audio, platform::RecordingAudio::microphone);
    EXPECT_TRUE(settings.showsPointer);
}

TEST(RecordingGeometryTest, BitRateFollowsTheQualityWithAFloor)
{
    // Width × height × frame rate × bits per pixel: 640 × 480 × 30 × 0.06 is 552,960, which the
    // floor lifts to 1,000,000. The third case, 1920 × 1080 × 30 × 0.11 = 6,842,880, is above the
    // floor and stays as it is.
    EXPECT_EQ(recordingBitRate(640, 480, 30, VideoQuality::good), 1'000'000);
    EXPECT_EQ(recordingBitRate(3024, 1964, 60, VideoQuality::best), 71'269'632);
    EXPECT_EQ(recordingBitRate(1920, 1080, 30, VideoQuality::better), 6'842'880);
}

} // namespace
} // namespace tervalin::app
