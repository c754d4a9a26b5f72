// SPDX-License-Identifier: GPL-3.0-or-later
// The sound slider's functions against a real PulseAudio server of the
// test's own, read back with the server's own tool.
#include "Tervalin/Taskbar/Tray/TraySoundSliderModel.h"

#include "Platform/Audio/linux/PulseOutputAudio.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "tests/Support/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using Device = TraySoundSliderState::Device;

class TraySoundSliderPulseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isReady()) << "pulseaudio could not be started (scripts/install-deps installs it)";
        audio = std::make_unique<platform::PulseOutputAudio>(platform::PulseOutputAudio::Options{server.address()});
        slider = std::make_unique<TraySoundSliderModel>(*audio, scheduler);
    }

    // The server answers on its own thread onto the virtual main queue; run
    // that queue until `done` holds, polling, within a generous deadline.
    bool settle(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            scheduler.runUntilIdle();
            if (done())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::string pactl(std::vector<std::string> arguments)
    {
        platform::ProcessSpec spec;
        spec.executable = "pactl";
        spec.arguments = {"-s", server.address()};
        spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
        spec.deadline = platform::seconds(10);
        const platform::ProcessResult result = platform::LinuxProcessRunner().run(spec);
        EXPECT_EQ(result.outcome, platform::ProcessResult::Outcome::exited) << result.launchError;
        EXPECT_EQ(result.exitStatus, 0) << result.error;
        return result.output;
    }

    // The slider's follow-up steps (the unmute after a raise) run on the
    // main queue as the server answers: keep it running while waiting.
    bool serverSays(const std::vector<std::string>& arguments, const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            scheduler.runUntilIdle();
            if (pactl(arguments).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    const TraySoundSliderState& shown() const { return slider->state.get(); }

    platform::testing::PrivatePulseServer server;
    platform::VirtualScheduler scheduler;
    std::unique_ptr<platform::PulseOutputAudio> audio;
    std::unique_ptr<TraySoundSliderModel> slider;
};

TEST_F(TraySoundSliderPulseTest, TheSlidersChangesReachTheServerAndTheServersChangesComeBack)
{
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "64%"});
    slider->start();
    ASSERT_TRUE(settle([&] { return shown().device == Device::available; })) << shown().failure;
    EXPECT_EQ(TraySoundSliderModel::percent(shown().volume), 64);

    slider->setVolume(0.37);
    EXPECT_TRUE(serverSays({"get-sink-volume", "@DEFAULT_SINK@"}, "/  37%")) << pactl({"get-sink-volume", "@DEFAULT_SINK@"});

    slider->toggleMute();
    EXPECT_TRUE(serverSays({"get-sink-mute", "@DEFAULT_SINK@"}, "Mute: yes"));
    // An audible volume written to the muted device unmutes it.
    slider->setVolume(0.5);
    EXPECT_TRUE(serverSays({"get-sink-mute", "@DEFAULT_SINK@"}, "Mute: no"));
    EXPECT_TRUE(serverSays({"get-sink-volume", "@DEFAULT_SINK@"}, "/  50%"));
    EXPECT_TRUE(settle([&] { return !shown().muted; }));

    // The volume keys, another mixer: the next poll brings them in.
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "20%"});
    pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    scheduler.advance(TraySoundSliderModel::refreshInterval);
    EXPECT_TRUE(settle([&] { return shown().muted && TraySoundSliderModel::percent(shown().volume) == 20; }))
        << shown().volume;
}

TEST_F(TraySoundSliderPulseTest, AServerThatGoesAwayLeavesTheSliderUnavailableNotSilent)
{
    platform::ScopedLogCapture quiet;
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "45%"});
    slider->start();
    ASSERT_TRUE(settle([&] { return shown().device == Device::available; }));
    server.stop();
    scheduler.advance(TraySoundSliderModel::refreshInterval);
    ASSERT_TRUE(settle([&] { return shown().device == Device::unavailable; }));
    EXPECT_EQ(TraySoundSliderModel::percent(shown().volume), 45);
    EXPECT_NE(shown().failure.find("does not answer"), std::string::npos) << shown().failure;
}

} // namespace
} // namespace tervalin::app
