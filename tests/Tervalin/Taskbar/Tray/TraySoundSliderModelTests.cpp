// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TraySoundSliderModel.h"

#include "Platform/Audio/sim/SimOutputAudio.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using Device = TraySoundSliderState::Device;

// Drives the sound slider's model against a simulated output device on a virtual clock. A user's
// change appears in the model's state at once, while the device's answers and the follow-up steps
// wait until a test runs the queue, and a repeated poll brings in changes made elsewhere. The
// tests use that gap to set the order in which reads, writes and user moves meet. They compare
// what the slider shows with what the device holds.
class TraySoundSliderModelTest : public ::testing::Test {
protected:
    void startAt(platform::OutputLevel level)
    {
        // The first flag lets the device accept a volume; the test of a refusing device clears it.
        audio.setDevice(platform::SimOutputAudio::Device{level, true, true});
        slider.start();
        // The first read is answered through the queue, and until then the slider is still waiting
        // for its device.
        scheduler.runUntilIdle();
    }
    const TraySoundSliderState& shown() const { return slider.state.get(); }
    // Dereferences the device without a check, so it may be called only while one is set.
    platform::OutputLevel device() const { return audio.device()->level; }

    platform::VirtualScheduler scheduler;
    platform::SimOutputAudio audio;
    // Built from the two members above and therefore declared after them.
    TraySoundSliderModel slider{audio, scheduler};
};

TEST_F(TraySoundSliderModelTest, StartsFromTheDeviceAndWritesTheUsersChanges)
{
    startAt({0.3f, false});
    EXPECT_EQ(shown().device, Device::available);
    // The device's level is a float, and 0.3f widened to double is not exactly 0.3, hence the
    // tolerance. A value set by the user is kept as the double it was and can be compared exactly.
    EXPECT_NEAR(shown().volume, 0.3, 1e-6);
    EXPECT_EQ(TraySoundSliderModel::percent(shown().volume), 30);

    slider.setVolume(0.8);
    EXPECT_DOUBLE_EQ(shown().volume, 0.8) << "shown at once";
    scheduler.runUntilIdle();
    EXPECT_FLOAT_EQ(device().volume, 0.8f);

    slider.toggleMute();
    EXPECT_TRUE(shown().muted);
    scheduler.runUntilIdle();
    EXPECT_TRUE(device().muted);
}

TEST_F(TraySoundSliderModelTest, RaisingAMutedDeviceUnmutesItButZeroLeavesTheMuteAlone)
{
    startAt({0.4f, true});
    ASSERT_TRUE(shown().muted);
    slider.setVolume(0.0);
    scheduler.runUntilIdle();
    EXPECT_TRUE(device().muted) << "dragging to 0 neither mutes nor unmutes";
    EXPECT_TRUE(shown().muted);
    // False is passed for the mute, so the level of 0 alone chooses the crossed-out speaker.
    EXPECT_EQ(TraySoundSliderModel::speakerSymbolName(shown().volume, false), "speaker.slash.fill");

    slider.setVolume(0.05);
    scheduler.runUntilIdle();
    EXPECT_FALSE(device().muted);
    EXPECT_FALSE(shown().muted) << "the button says Mute again";
}

TEST_F(TraySoundSliderModelTest, AMuteRightAfterARaiseIsNotUndoneByTheRaisesUnmute)
{
    startAt({0.3f, false});
    slider.setVolume(0.6);
    // Before the raise's follow-up has read the device back.
    slider.toggleMute();
    // The raise's follow-up runs only now, after the user has muted, and must give way to that
    // later choice.
    scheduler.runUntilIdle();
    EXPECT_TRUE(device().muted);
    EXPECT_TRUE(shown().muted);
    EXPECT_FLOAT_EQ(device().volume, 0.6f);
}

TEST_F(TraySoundSliderModelTest, ADeviceThatRefusesTheVolumeStaysMutedAndComesBackAtTheNextTick)
{
    audio.setDevice(platform::SimOutputAudio::Device{{0.4f, true}, false, true});
    slider.start();
    scheduler.runUntilIdle();
    slider.setVolume(0.9);
    scheduler.runUntilIdle();
    // The unmute depends on the device having taken the new volume. This one kept 0.4, so lifting
    // the mute would make it sound at a level the user did not choose.
    EXPECT_TRUE(device().muted);
    EXPECT_TRUE(shown().muted);
    EXPECT_DOUBLE_EQ(shown().volume, 0.9) << "the user's value until the next tick";
    scheduler.advance(TraySoundSliderModel::refreshInterval);
    EXPECT_NEAR(shown().volume, 0.4, 1e-6);
}

TEST_F(TraySoundSliderModelTest, FollowsChangesMadeElsewhereEveryHalfSecondWhileShown)
{
    startAt({0.5f, false});
    audio.setVolume(0.2f, scheduler.mainQueue(), {});
    audio.setMuted(true, scheduler.mainQueue(), {});
    // Just short of the half-second poll; the next 0.02 s carry the clock past it.
    scheduler.advance(platform::seconds(0.49));
    EXPECT_NEAR(shown().volume, 0.5, 1e-6);
    scheduler.advance(platform::seconds(0.02));
    EXPECT_NEAR(shown().volume, 0.2, 1e-6);
    EXPECT_TRUE(shown().muted);

    // A device's rounding is no change.
    audio.setVolume(0.203f, scheduler.mainQueue(), {});
    scheduler.advance(TraySoundSliderModel::refreshInterval);
    // The device now says 0.203, and the tolerance of 1e-6 proves that the shown value did not
    // follow this step of 0.003.
    EXPECT_NEAR(shown().volume, 0.2, 1e-6);

    slider.stop();
    audio.setVolume(0.9f, scheduler.mainQueue(), {});
    // Four poll intervals, in which a running poll would have picked up 0.9.
    scheduler.advance(platform::seconds(2));
    EXPECT_NEAR(shown().volume, 0.2, 1e-6) << "closed flyouts poll nothing";
}

TEST_F(TraySoundSliderModelTest, APollFromBeforeTheUsersMoveDoesNotTakeItBack)
{
    startAt({0.5f, false});
    slider.refreshFromDevice(); // asks now, answers with 0.5 later
    slider.setVolume(0.9);
    // Runs the older read's answer as well as the new write; the answer of 0.5 is out of date and
    // must be dropped.
    scheduler.runUntilIdle();
    EXPECT_DOUBLE_EQ(shown().volume, 0.9);
    EXPECT_FLOAT_EQ(device().volume, 0.9f);
}

TEST_F(TraySoundSliderModelTest, AFailedReadIsNeverShownAsSilenceNorWrittenBack)
{
    startAt({0.6f, false});
    audio.setServiceAnswers(false);
    scheduler.advance(TraySoundSliderModel::refreshInterval);
    EXPECT_EQ(shown().device, Device::unavailable);
    EXPECT_NEAR(shown().volume, 0.6, 1e-6) << "the last level stays, it is not taken for 0";
    EXPECT_FALSE(shown().failure.empty());

    const int writes = audio.writeCount();
    slider.setVolume(0.1);
    slider.toggleMute();
    // The service answers again before the queue runs, so a write left waiting would get through
    // and be counted. The slider itself stays unavailable until its next poll.
    audio.setServiceAnswers(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(audio.writeCount(), writes) << "nothing is written while the device cannot be read";
    EXPECT_FLOAT_EQ(device().volume, 0.6f);
    EXPECT_FALSE(device().muted);

    scheduler.advance(TraySoundSliderModel::refreshInterval);
    EXPECT_EQ(shown().device, Device::available) << "until a read succeeds";
    EXPECT_TRUE(shown().failure.empty());
}

TEST_F(TraySoundSliderModelTest, WithoutAnyDeviceItWaitsAndWritesNothing)
{
    audio.setDevice(std::nullopt);
    // Checked before start(), since the first answer already turns waiting into unavailable.
    EXPECT_EQ(shown().device, Device::waiting) << "before the first answer";
    slider.start();
    scheduler.runUntilIdle();
    EXPECT_EQ(shown().device, Device::unavailable);
    slider.setVolume(0.7);
    scheduler.runUntilIdle();
    EXPECT_EQ(audio.writeCount(), 0);
}

TEST(TraySoundSliderSymbolsTest, SpeakerAndPercentFollowTheLevel)
{
    struct Case {
        double volume;
        bool muted;
        std::string_view symbol;
    };
    // A mute wins over the level. Without one, 0.001 still counts as silent and 0.0011 does not,
    // while 0.34 and 0.67 lie just above one and two thirds.
    for (const Case c : {Case{0.5, true, "speaker.slash.fill"}, Case{0.001, false, "speaker.slash.fill"},
                         Case{0.0011, false, "speaker.wave.1.fill"}, Case{0.2, false, "speaker.wave.1.fill"},
                         Case{0.34, false, "speaker.wave.2.fill"}, Case{0.5, false, "speaker.wave.2.fill"},
                         Case{0.67, false, "speaker.wave.3.fill"}, Case{0.9, false, "speaker.wave.3.fill"}})
        EXPECT_EQ(TraySoundSliderModel::speakerSymbolName(c.volume, c.muted), c.symbol) << c.volume;
    // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13, where rounding to even
    // would give 12.
    EXPECT_EQ(TraySoundSliderModel::percent(0.125), 13) << "halves away from zero";
    EXPECT_EQ(TraySoundSliderModel::percent(0.124), 12);
    EXPECT_EQ(TraySoundSliderModel::percent(1.0), 100);
}

} // namespace
} // namespace tervalin::app
