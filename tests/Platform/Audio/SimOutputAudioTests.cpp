// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Audio/sim/SimOutputAudio.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the simulated audio output: reading and setting the volume, losing the device or the
// service, and observing changes. Answers are queued on a virtual scheduler's main queue, so both
// helpers run the scheduler until idle before returning; their callbacks write into locals that
// end with the call. Every test gets its own scheduler and audio.
class SimOutputAudioTest : public ::testing::Test {
protected:
    OutputReading read()
    {
        // Starts with both a level and a failure, so a test that expects no level cannot pass
        // because the answer never came.
        OutputReading reading{OutputLevel{}, "not answered"};
        audio.readOutput(scheduler.mainQueue(), [&](const OutputReading& answer) { reading = answer; });
        scheduler.runUntilIdle();
        return reading;
    }

    // Empty means no answer came, which the tests tell apart from false, a write that did not
    // happen.
    std::optional<bool> setVolume(float volume)
    {
        std::optional<bool> written;
        audio.setVolume(volume, scheduler.mainQueue(), [&](bool done) { written = done; });
        scheduler.runUntilIdle();
        return written;
    }

    VirtualScheduler scheduler;
    SimOutputAudio audio;
};

TEST_F(SimOutputAudioTest, AnswersOnTheCallersQueueAndClampsTheVolume)
{
    std::optional<OutputReading> early;
    audio.readOutput(scheduler.mainQueue(), [&](const OutputReading& answer) { early = answer; });
    // The answer is queued, not given inside the call.
    EXPECT_FALSE(early);
    scheduler.runUntilIdle();
    EXPECT_EQ(early, (OutputReading{OutputLevel{0.5f, false}, {}}));

    EXPECT_EQ(setVolume(1.4f), std::optional<bool>(true));
    EXPECT_EQ(read().level, (OutputLevel{1.0f, false}));
    EXPECT_EQ(setVolume(-0.2f), std::optional<bool>(true));
    EXPECT_EQ(read().level, (OutputLevel{0.0f, false}));
}

TEST_F(SimOutputAudioTest, AReadWithoutADeviceOrServiceFailsInsteadOfReadingZero)
{
    audio.setDevice(std::nullopt);
    OutputReading reading = read();
    EXPECT_FALSE(reading.level);
    EXPECT_FALSE(reading.failure.empty());
    EXPECT_EQ(setVolume(0.3f), std::optional<bool>(false));

    // The device comes back first, so the silent service is the one cause of failure left.
    audio.setDevice(SimOutputAudio::Device{});
    audio.setServiceAnswers(false);
    reading = read();
    EXPECT_FALSE(reading.level);
    EXPECT_FALSE(reading.failure.empty());
}

TEST_F(SimOutputAudioTest, ADeviceThatRefusesTheVolumeKeepsItsOwn)
{
    audio.setDevice(SimOutputAudio::Device{{0.7f, true}, false, true});
    EXPECT_EQ(setVolume(0.2f), std::optional<bool>(false));
    EXPECT_EQ(read().level, (OutputLevel{0.7f, true}));
    // A refused write is not counted.
    EXPECT_EQ(audio.writeCount(), 0);
}

TEST_F(SimOutputAudioTest, ObserversHearChangesFromAnywhereUntilTheirSubscriptionEnds)
{
    std::vector<OutputReading> heard;
    auto subscription =
        audio.observeOutput(scheduler.mainQueue(), [&](const OutputReading& reading) { heard.push_back(reading); });
    // The helper drains the scheduler, so this change is heard at once. The next two wait together
    // and still arrive as two readings, in order, which makes three.
    setVolume(0.8f);
    audio.setDevice(SimOutputAudio::Device{{0.3f, true}});
    audio.setServiceAnswers(false);
    scheduler.runUntilIdle();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].level, (OutputLevel{0.8f, false}));
    EXPECT_EQ(heard[1].level, (OutputLevel{0.3f, true}));
    EXPECT_FALSE(heard[2].level);

    subscription.cancel();
    audio.setServiceAnswers(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard.size(), 3u);
}

} // namespace
} // namespace platform
