// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Audio/linux/PulseOutputAudio.h"
#include "Platform/Audio/linux/PulseVolume.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "tests/Support/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Covers the two conversions without a server: volumeFraction reduces the channels to one number,
// and volumeScaledTo goes back to channels from such a number.
TEST(PulseVolumeTest, TheLoudestChannelIsTheVolumeAndScalingKeepsTheBalance)
{
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = 2;
    volume.values[0] = PA_VOLUME_NORM / 2;
    volume.values[1] = PA_VOLUME_NORM / 4;
    EXPECT_FLOAT_EQ(volumeFraction(volume), 0.5f);

    // The loudest channel is at a half and is to reach full, so both are doubled: a half becomes
    // full and a quarter becomes a half. The ratio of 2 to 1 between them stays.
    const pa_cvolume louder = volumeScaledTo(volume, 1.0f);
    EXPECT_EQ(louder.values[0], PA_VOLUME_NORM);
    EXPECT_EQ(louder.values[1], PA_VOLUME_NORM / 2);

    // One and a half times the norm is still reported as 1, so callers never see a fraction above
    // full.
    volume.values[0] = PA_VOLUME_NORM * 3 / 2; // amplified past full
    EXPECT_FLOAT_EQ(volumeFraction(volume), 1.0f);

    // Silence has no balance to keep, and multiplying zero would leave it at zero. Both channels
    // are therefore set to the wanted level, a quarter of the norm.
    pa_cvolume silent;
    pa_cvolume_set(&silent, 2, PA_VOLUME_MUTED);
    EXPECT_FLOAT_EQ(volumeFraction(silent), 0.0f);
    const pa_cvolume raised = volumeScaledTo(silent, 0.25f);
    EXPECT_EQ(raised.values[0], PA_VOLUME_NORM / 4);
    EXPECT_EQ(raised.values[1], PA_VOLUME_NORM / 4);
    // A request above full is cut to full; the left channel, being the loudest, lands exactly on
    // the norm.
    EXPECT_EQ(volumeScaledTo(volume, 7.0f).values[0], PA_VOLUME_NORM);
}

// Linux limits a thread name to 15 characters and a terminating null, hence the 16 bytes. The
// buffer starts zeroed, so a failed call gives an empty name.
std::string threadName(pthread_t thread)
{
    char name[16] = {};
    pthread_getname_np(thread, name, sizeof name);
    return name;
}

// Linux keeps one directory per thread under /proc/self/task, with the name in its comm file. A
// thread that ends during the walk may leave an empty entry, which does not disturb a search by
// name.
std::vector<std::string> threadNamesOfThisProcess()
{
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

// The application makes its connection on the main thread, whose name is
// the one `ps`, `top` and task managers show for the process.
TEST(PulseOutputAudioThreads, TheClientThreadIsNamedWithoutRenamingTheThreadThatMadeIt)
{
    const pthread_t self = pthread_self();
    const std::string before = threadName(self);
    // A name the test can recognise, so that any renaming of this thread shows. The old name is
    // put back at the end, because other tests run on the same thread.
    pthread_setname_np(self, "audio-maker");
    {
        // No server listens there and none is needed, as the client thread has to start and name
        // itself regardless. The inner block destroys the object before the name is restored.
        const PulseOutputAudio audio(PulseOutputAudio::Options{"unix:/nonexistent/pulse"});
        // The client thread names itself once it runs.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::vector<std::string> names = threadNamesOfThisProcess();
        // A new thread starts with its creator's name, so "audio-maker" may at first be listed
        // twice. The loop ends when the new name appears or after ten seconds, and the check after
        // it decides which it was.
        while (std::find(names.begin(), names.end(), "pulse-client") == names.end()
               && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            names = threadNamesOfThisProcess();
        }
        EXPECT_NE(std::find(names.begin(), names.end(), "pulse-client"), names.end());
        EXPECT_EQ(threadName(self), "audio-maker");
    }
    pthread_setname_np(self, before.c_str());
}

// The facility against a real PulseAudio server of the test's own, checked
// with the server's own tool.
class PulseOutputAudioTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test uses the audio pointer
    // while it is still null.
    void SetUp() override
    {
        ASSERT_TRUE(server.isReady()) << "pulseaudio could not be started (scripts/install-deps installs it)";
        audio = std::make_unique<PulseOutputAudio>(PulseOutputAudio::Options{server.address()});
    }

    // Makes the asynchronous read a blocking one: the handler fills the promise on the queue while
    // the test's thread waits. It relies on the handler being called once, as setting a promise
    // twice throws.
    OutputReading read()
    {
        std::promise<OutputReading> answer;
        audio->readOutput(queue, [&](const OutputReading& reading) { answer.set_value(reading); });
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }

    // Does the same for writes. The caller passes a function that takes the completion handler, so
    // volume and mute can share it; the result is what the handler was told, not merely that it
    // ran.
    bool await(const std::function<void(OutputAudio::WriteHandler)>& write)
    {
        std::promise<bool> answer;
        write([&](bool written) { answer.set_value(written); });
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }

    // Runs the server's tool and returns its output. The -s option directs it to the test's own
    // server, so the sound settings of the machine's user are left alone.
    std::string pactl(std::vector<std::string> arguments)
    {
        ProcessSpec spec;
        spec.executable = "pactl";
        spec.arguments = {"-s", server.address()};
        spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
        spec.deadline = seconds(10);
        const ProcessResult result = LinuxProcessRunner().run(spec);
        EXPECT_EQ(result.outcome, ProcessResult::Outcome::exited) << result.launchError;
        EXPECT_EQ(result.exitStatus, 0) << result.error;
        return result.output;
    }

    // Members are destroyed in reverse order, so the audio object goes first, while the queue its
    // handlers run on and the server it talks to still exist.
    testing::PrivatePulseServer server;
    const std::shared_ptr<Queue> queue = std::make_shared<SerialQueueThread>("audio-test");
    std::unique_ptr<PulseOutputAudio> audio;
};

TEST_F(PulseOutputAudioTest, SetsTheDefaultSinksVolumeAndMuteAsTheServerSeesThem)
{
    EXPECT_TRUE(await([&](auto done) { audio->setVolume(0.42f, queue, done); }));
    const std::string volume = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    // PulseAudio's full volume is 65536, and 0.42 of that is 27525.12, stored as 27525. Both
    // channels are checked, as the write is meant for the whole sink.
    EXPECT_NE(volume.find("front-left: 27525 /  42%"), std::string::npos) << volume;
    EXPECT_NE(volume.find("front-right: 27525 /  42%"), std::string::npos) << volume;

    OutputReading reading = read();
    ASSERT_TRUE(reading.level) << reading.failure;
    // The stored 27525 reads back as 0.419998, hence a small tolerance and not equality.
    EXPECT_NEAR(reading.level->volume, 0.42f, 0.0001f);
    EXPECT_FALSE(reading.level->muted);

    EXPECT_TRUE(await([&](auto done) { audio->setMuted(true, queue, done); }));
    EXPECT_NE(pactl({"get-sink-mute", "@DEFAULT_SINK@"}).find("Mute: yes"), std::string::npos);
    reading = read();
    ASSERT_TRUE(reading.level) << reading.failure;
    EXPECT_TRUE(reading.level->muted);
}

TEST_F(PulseOutputAudioTest, FollowsChangesMadeByAnotherClient)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<OutputReading> heard;
    // Declared after the mutex, the condition and the list, so the subscription is destroyed
    // before the things its handler uses. It also has to be kept in a variable for the observation
    // to last through the changes.
    auto subscription = audio->observeOutput(queue, [&](const OutputReading& reading) {
        std::lock_guard lock(mutex);
        heard.push_back(reading);
        changed.notify_all();
    });
    // Reading first makes sure the observation is in place on the server.
    ASSERT_TRUE(read().level);

    pactl({"set-sink-volume", "@DEFAULT_SINK@", "30%"});
    pactl({"set-sink-mute", "@DEFAULT_SINK@", "1"});
    std::unique_lock lock(mutex);
    // Looks only at the newest reading, so it does not matter whether the two changes arrive as
    // one reading or several. The condition is checked before waiting, so a reading that came
    // before this line is not missed. The emptiness test must come first, since back() needs an
    // element.
    const bool arrived = changed.wait_for(lock, 10s, [&] {
        return !heard.empty() && heard.back().level && heard.back().level->muted &&
               std::abs(heard.back().level->volume - 0.3f) < 0.001f;
    });
    EXPECT_TRUE(arrived) << heard.size() << " readings";
}

TEST_F(PulseOutputAudioTest, ReadsAndWritesFailOnceTheServerIsGone)
{
    ScopedLogCapture quiet;
    // Proves that the connection worked, so the failures below can be put down to the server
    // stopping.
    ASSERT_TRUE(read().level);
    server.stop();
    const OutputReading reading = read();
    EXPECT_FALSE(reading.level);
    EXPECT_NE(reading.failure.find("does not answer"), std::string::npos) << reading.failure;
    // The write, too, has to be answered, with false, and not left pending.
    EXPECT_FALSE(await([&](auto done) { audio->setVolume(0.5f, queue, done); }));
}

TEST(PulseOutputAudioWithoutServerTest, AReadFailsAndIsNeverZero)
{
    ScopedLogCapture quiet;
    const auto queue = std::make_shared<SerialQueueThread>("audio-test");
    PulseOutputAudio audio({"unix:/nonexistent/tervalin-test/native"});
    std::promise<OutputReading> answer;
    audio.readOutput(queue, [&](const OutputReading& reading) { answer.set_value(reading); });
    auto future = answer.get_future();
    // Fatal on purpose: get() on a future that never becomes ready would block the whole run.
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const OutputReading reading = future.get();
    // A failed read carries no level at all, together with a reason. A level of zero would look
    // like a sink that is really turned down.
    EXPECT_FALSE(reading.level);
    EXPECT_FALSE(reading.failure.empty());
}

} // namespace
} // namespace platform
