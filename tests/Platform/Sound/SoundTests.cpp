// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Sound/linux/CanberraSoundPlayer.h"
#include "Platform/Sound/linux/SoundThemeNames.h"
#include "Platform/Sound/sim/SimSoundPlayer.h"
#include "tests/Support/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// Checks feedback sounds on three levels: what the simulated player records, how sound names map
// to theme events, and how the libcanberra player behaves with and without a PulseAudio server.
// The two libcanberra tests point PULSE_SERVER at their server before the player exists, hand the
// player a serial queue and drain that queue before looking at the log. Their verdict comes from
// counting log records, since no audible result can be tested.
TEST(SimSoundPlayerTest, RecordsEachPlaybackOfAKnownNameInOrderAndNothingElse)
{
    SimSoundPlayer player;
    player.play("Pop");
    player.play("Pop");
    player.play("Sosumi");
    player.play("Basso");
    EXPECT_EQ(player.played(), (std::vector<std::string>{"Pop", "Pop", "Basso"}));

    // Clearing first means the empty list speaks for the next play alone: Glass is a known name,
    // yet leaves no record while the service does not answer.
    player.clearPlayed();
    player.setServiceAnswers(false);
    player.play("Glass");
    EXPECT_TRUE(player.played().empty());
}

TEST(SoundThemeNamesTest, EveryFeedbackSoundHasAThemeSoundThatIsInstalled)
{
    for (const char* name : {"Glass", "Pop", "Tink", "Basso"}) {
        const auto event = soundThemeEventFor(name);
        ASSERT_TRUE(event) << name;
        const std::filesystem::path file =
            std::filesystem::path("/usr/share/sounds/freedesktop/stereo") / (std::string(*event) + ".oga");
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // The lookup is exact and case counts: "Glass" has an event, "glass" has none.
    EXPECT_FALSE(soundThemeEventFor("Sosumi"));
    EXPECT_FALSE(soundThemeEventFor("glass"));
}

// libcanberra's PulseAudio driver finds its server through PULSE_SERVER;
// the fixture sets it for one test and puts the old value back.
class PulseServerVariable {
public:
    explicit PulseServerVariable(const std::string& address)
    {
        if (const char* old = std::getenv("PULSE_SERVER"))
            old_ = old;
        ::setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~PulseServerVariable()
    {
        // An empty old_ means the variable was not set at all, which is not the same as set to an
        // empty string, so it is removed again.
        if (old_)
            ::setenv("PULSE_SERVER", old_->c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> old_;
};

// Category and phrase must both match. If the notice is reworded, the test that expects one record
// fails, but the one that expects none would go on passing.
std::size_t silenceNotices(const ScopedLogCapture& capture)
{
    const auto records = capture.records();
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [](const LogRecord& record) {
        return record.category == "sound" && record.message.find("feedback sounds are silent") != std::string::npos;
    }));
}

TEST(CanberraSoundPlayerTest, WithoutASoundServerItStaysSilentAndSaysSoOnce)
{
    PulseServerVariable server("unix:/nonexistent/tervalin-test/native");
    ScopedLogCapture capture;
    const auto queue = std::make_shared<SerialQueueThread>("sound-test");
    {
        CanberraSoundPlayer player(queue, {.driver = "pulse"});
        player.play("Glass");
        player.play("Basso");
        player.play("NotASound");
        // The queue runs its work in order, so when this empty task returns, whatever the three
        // plays queued before it has run.
        queue->sync([] {});
    }
    EXPECT_EQ(silenceNotices(capture), 1u);
}

TEST(CanberraSoundPlayerTest, PlaysThroughARunningSoundServer)
{
    testing::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.isReady()) << "pulseaudio could not be started (scripts/install-deps installs it)";
    PulseServerVariable server(pulse.address());
    ScopedLogCapture capture;
    const auto queue = std::make_shared<SerialQueueThread>("sound-test");
    {
        CanberraSoundPlayer player(queue, {.driver = "pulse"});
        for (const char* name : {"Glass", "Pop", "Tink", "Basso"})
            player.play(name);
        queue->sync([] {});
    }
    EXPECT_EQ(silenceNotices(capture), 0u);
}

} // namespace
} // namespace platform
