// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/CaptureConfig.h"

#include <gtest/gtest.h>

#include <limits>

namespace tervalin::app {
namespace {

// Builds the state the tests below share. The folder ends in Pictures, the part that folderName()
// gives back. In time-lapse, the default here, the shot count decides whether Start is enabled; in
// video it does not.
CaptureConfig config(CaptureMode mode = CaptureMode::timelapse)
{
    return CaptureConfig(mode, "/home/user/Pictures", RecorderAudioMode::both);
}

TEST(CaptureConfigTest, OpensWithTheDefaultsAndTheStoredAudioMode)
{
    const CaptureConfig opened = config(CaptureMode::video);
    const CaptureRequest request = opened.request();
    // Built from a default request, so the comparison also holds the fields not set here to the
    // request's own defaults.
    CaptureRequest expected;
    expected.mode = CaptureMode::video;
    expected.folder = "/home/user/Pictures";
    expected.audioMode = RecorderAudioMode::both;
    EXPECT_EQ(request, expected);
    EXPECT_EQ(opened.areaLabel(), "Whole screen");
    EXPECT_EQ(opened.areaSymbol(), "display");
    EXPECT_EQ(opened.regionButtonTitle(), "Select Region\u2026");
    EXPECT_EQ(opened.folderName(), "Pictures");
}

// One row of the table: the typed interval in seconds and duration in minutes, then the count, its
// text and whether a time-lapse may start.
struct ShotCase {
    double intervalSeconds;
    double durationMinutes;
    int shots;
    std::string text;
    bool timelapseStarts;
};

class ShotCountTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotCountTest, CountsTheTypedValuesAgainstTheLimit)
{
    const ShotCase& shot = GetParam();
    CaptureConfig timelapse = config();
    // The setter must return true for 0 and 0.2 as well: an interval below the least is raised to
    // it, not refused.
    ASSERT_TRUE(timelapse.setIntervalSeconds(shot.intervalSeconds));
    ASSERT_TRUE(timelapse.setDurationMinutes(shot.durationMinutes));
    EXPECT_EQ(timelapse.shotCount(), shot.shots);
    EXPECT_EQ(timelapse.shotCountText(), shot.text);
    EXPECT_EQ(timelapse.startEnabled(), shot.timelapseStarts);
    // A recording starts whatever the count says.
    CaptureConfig video = timelapse;
    video.mode = CaptureMode::video;
    EXPECT_TRUE(video.startEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShotCountTest,
    ::testing::Values(ShotCase{3, 1, 20, "\u2248 20 shots", true}, ShotCase{2, 0.5, 15, "\u2248 15 shots", true},
                      ShotCase{0, 1, 120, "\u2248 120 shots", true}, ShotCase{0.2, 1, 120, "\u2248 120 shots", true},
                      ShotCase{10, 0.01, 1, "\u2248 1 shot", true}, ShotCase{3, 150, 3000, "\u2248 3000 shots", true},
                      ShotCase{3, 150.05, 3001,
                               "That's 3001 shots \u2014 raise the interval or lower the duration.", false},
                      // Past the duration limit the count still takes the
                      // typed minutes.
                      ShotCase{3, 200, 4000, "That's 4000 shots \u2014 raise the interval or lower the duration.",
                               false},
                      ShotCase{0.5, 1e300, 1'000'000'000,
                               "That's 1000000000 shots \u2014 raise the interval or lower the duration.", false}));

// The typed duration is in minutes, but the expected one is in seconds, as the request carries it.
struct LimitCase {
    double intervalSeconds;
    double durationMinutes;
    double interval;
    double duration;
};

class RequestLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RequestLimitsTest, StartKeepsTheIntervalAndDurationInRange)
{
    const LimitCase& limits = GetParam();
    CaptureConfig window = config();
    window.setIntervalSeconds(limits.intervalSeconds);
    window.setDurationMinutes(limits.durationMinutes);
    const CaptureRequest request = window.request();
    EXPECT_DOUBLE_EQ(request.interval, limits.interval);
    EXPECT_DOUBLE_EQ(request.duration, limits.duration);
}

// The interval is held between 0.5 and 600 s and the duration to at most 7200 s, but never below
// the interval. That lower bound uses the interval after its own limit: 900 s for 1 minute becomes
// 600 and 600, not 900 or 60. Likewise 0.01 minutes, 0.6 s, is raised to the 3 s interval.
INSTANTIATE_TEST_SUITE_P(Table, RequestLimitsTest,
                         ::testing::Values(LimitCase{3, 1, 3, 60}, LimitCase{0.2, 1, 0.5, 60}, LimitCase{-4, 1, 0.5, 60},
                                           LimitCase{900, 200, 600, 7200}, LimitCase{3, 0.01, 3, 3},
                                           LimitCase{3, 200, 3, 7200}, LimitCase{900, 1, 600, 600}));

TEST(CaptureConfigTest, StopAfterBecomesTheLongestRecordingOnlyAboveZero)
{
    CaptureConfig window = config(CaptureMode::video);
    // Walks the choices the window itself offers, so a new one is covered too. A value of zero
    // must give no limit at all rather than a limit of zero.
    for (const auto& choice : CaptureConfig::stopAfterChoices) {
        SCOPED_TRACE(std::string(choice.title));
        window.stopAfter = choice.value;
        EXPECT_EQ(window.request().maxDuration, choice.value > 0 ? std::optional(choice.value) : std::nullopt);
    }
}

TEST(CaptureConfigTest, AnInfiniteOrNotANumberEntryIsRefusedAndTheFieldKeepsItsValue)
{
    CaptureConfig window = config();
    // NaN compares false with every bound, so a range check alone need not catch it; the setters
    // have to refuse it by name.
    for (double typed : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(window.setDurationMinutes(typed));
        EXPECT_FALSE(window.setIntervalSeconds(typed));
    }
    // After three refused entries in each field the defaults still stand: 1 minute at 3 s, so 60 /
    // 3 = 20 shots and a request of 60 s.
    EXPECT_EQ(window.durationMinutes(), 1);
    EXPECT_EQ(window.intervalSeconds(), 3);
    EXPECT_EQ(window.shotCount(), 20);
    EXPECT_DOUBLE_EQ(window.request().duration, 60);
}

TEST(CaptureConfigTest, TheTextsFollowTheModeRegionAndAudio)
{
    CaptureConfig window = config(CaptureMode::video);
    EXPECT_EQ(window.startTitle(), "Record");
    EXPECT_TRUE(window.description().ends_with("The HUD stays out of region recordings when there is room for it."));
    // The same object is switched over, so the texts have to be worked out from the current mode
    // and not kept from construction.
    window.mode = CaptureMode::timelapse;
    EXPECT_EQ(window.startTitle(), "Start");
    EXPECT_TRUE(window.description().starts_with("Save a still every few seconds into its own folder"));

    platform::DisplayScreen retina;
    // The region is in points and the label in pixels: at scale 2, 1440 by 810 reads 2880 by 1620.
    retina.backingScaleFactor = 2;
    window.region = RegionSelection{{0, 0, 1440, 810}, retina};
    EXPECT_EQ(window.areaLabel(), "Region \u00B7 2880 \u00D7 1620");
    EXPECT_EQ(window.areaSymbol(), "crop");
    EXPECT_EQ(window.regionButtonTitle(), "Reselect\u2026");
    EXPECT_EQ(window.request().region, window.region);

    // With the sound off there is no caption at all, which is not the same as an empty one.
    const std::pair<RecorderAudioMode, std::optional<std::string_view>> captions[] = {
        {RecorderAudioMode::off, std::nullopt},
        {RecorderAudioMode::system, "Record the sound your computer is playing."},
        {RecorderAudioMode::microphone, "Record your voice from the default microphone."},
        {RecorderAudioMode::both, "Mix your microphone over the system sound (for narrated tutorials)."}};
    for (const auto& [audio, caption] : captions) {
        window.audioMode = audio;
        EXPECT_EQ(window.audioCaption(), caption);
    }
}

} // namespace
} // namespace tervalin::app
