// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Recording/RecordedFileContents.h"
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"
#include "Tervalin/Capture/Recording/GifExport.h"
#include "Tervalin/Capture/Recording/RecordingGeometry.h"
#include "Tervalin/Capture/Recording/ScreenRecordingEngine.h"
#include "tests/Support/PrivatePulseServer.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::testing {
namespace {

using namespace std::chrono_literals;
using ScreenRecordingEngine = app::ScreenRecordingEngine;

// What GStreamer's discoverer finds in a file.
struct MediaFacts {
    double duration = 0;
    std::string videoCaps;
    int width = 0;
    int height = 0;
    std::string audioCaps;
};

std::optional<MediaFacts> discover(const std::filesystem::path& file)
{
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(60 * GST_SECOND, &error);
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    g_clear_error(&error);
    std::optional<MediaFacts> facts;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        facts.emplace();
        facts->duration = double(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        auto capsText = [](GstDiscovererStreamInfo* stream) {
            GstCaps* caps = gst_discoverer_stream_info_get_caps(stream);
            gchar* text = gst_caps_to_string(caps);
            std::string result = text;
            g_free(text);
            gst_caps_unref(caps);
            return result;
        };
        GList* videos = gst_discoverer_info_get_video_streams(info);
        if (videos) {
            auto* video = GST_DISCOVERER_VIDEO_INFO(videos->data);
            facts->width = int(gst_discoverer_video_info_get_width(video));
            facts->height = int(gst_discoverer_video_info_get_height(video));
            facts->videoCaps = capsText(GST_DISCOVERER_STREAM_INFO(video));
        }
        gst_discoverer_stream_info_list_free(videos);
        GList* audios = gst_discoverer_info_get_audio_streams(info);
        if (audios)
            facts->audioCaps = capsText(GST_DISCOVERER_STREAM_INFO(audios->data));
        gst_discoverer_stream_info_list_free(audios);
    }
    if (info)
        g_object_unref(info);
    g_object_unref(discoverer);
    return facts;
}

// The boxes laid one after another in `bytes` from `begin` to `end`: each
// one's type, where its content begins and where it ends.
struct BoxPlace {
    std::string type;
    std::size_t content = 0;
    std::size_t end = 0;
};

std::vector<BoxPlace> boxesIn(const std::string& bytes, std::size_t begin, std::size_t end)
{
    const auto number = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        for (int index = 0; index < count; ++index)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
        return value;
    };
    std::vector<BoxPlace> boxes;
    for (std::size_t at = begin; at + 8 <= end;) {
        std::uint64_t size = number(at, 4);
        std::size_t header = 8;
        if (size == 1 && at + 16 <= end) {
            size = number(at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < header || at + size > end)
            break;
        boxes.push_back({bytes.substr(at + 4, 4), at + header, at + static_cast<std::size_t>(size)});
        at += static_cast<std::size_t>(size);
    }
    return boxes;
}

std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of the boxes at the top of an MPEG-4 file, in order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& file)
{
    const std::string bytes = fileBytes(file);
    std::vector<std::string> names;
    for (const BoxPlace& box : boxesIn(bytes, 0, bytes.size()))
        names.push_back(box.type);
    return names;
}

// Where each fragment of each track of a recording written in fragments
// begins, in seconds by the track's own clock, in the order the fragments
// lie in the file: the first, which the first index lists, at 0, each later
// one where its fragment header says.
std::map<std::uint32_t, std::vector<double>> fragmentStarts(const std::filesystem::path& file)
{
    const std::string bytes = fileBytes(file);
    const auto number = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        for (int index = 0; index < count && at + static_cast<std::size_t>(index) < bytes.size(); ++index)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
        return value;
    };
    // A full box's version comes first; a version 1 box holds its times in
    // 64 bits.
    const auto version = [&](const BoxPlace& box) { return bytes[box.content]; };
    const auto child = [&](const BoxPlace& box, const std::string& type) -> std::optional<BoxPlace> {
        for (const BoxPlace& inner : boxesIn(bytes, box.content, box.end))
            if (inner.type == type)
                return inner;
        return std::nullopt;
    };
    std::map<std::uint32_t, double> timescales;
    std::map<std::uint32_t, std::vector<double>> starts;
    std::map<std::uint32_t, std::vector<std::uint64_t>> decodeTimes;
    for (const BoxPlace& box : boxesIn(bytes, 0, bytes.size())) {
        if (box.type == "moov") {
            for (const BoxPlace& track : boxesIn(bytes, box.content, box.end)) {
                if (track.type != "trak")
                    continue;
                const auto header = child(track, "tkhd");
                const auto media = child(track, "mdia");
                const auto mediaHeader = media ? child(*media, "mdhd") : std::nullopt;
                if (!header || !mediaHeader)
                    continue;
                const auto id =
                    static_cast<std::uint32_t>(number(header->content + (version(*header) == 1 ? 20 : 12), 4));
                timescales[id] = static_cast<double>(
                    number(mediaHeader->content + (version(*mediaHeader) == 1 ? 20 : 12), 4));
                starts[id].push_back(0);
            }
        } else if (box.type == "moof") {
            for (const BoxPlace& fragment : boxesIn(bytes, box.content, box.end)) {
                const auto header = fragment.type == "traf" ? child(fragment, "tfhd") : std::nullopt;
                const auto decodeTime = fragment.type == "traf" ? child(fragment, "tfdt") : std::nullopt;
                if (header && decodeTime)
                    decodeTimes[static_cast<std::uint32_t>(number(header->content + 4, 4))].push_back(
                        number(decodeTime->content + 4, version(*decodeTime) == 1 ? 8 : 4));
            }
        }
    }
    for (const auto& [id, times] : decodeTimes)
        for (const std::uint64_t time : times)
            if (timescales.contains(id) && timescales[id] > 0)
                starts[id].push_back(static_cast<double>(time) / timescales[id]);
    return starts;
}

// The seconds of the file's decoded sound, and its loudness (root mean
// square, 0...1).
struct Sound {
    double seconds = 0;
    double level = 0;
};

Sound decodedSound(const std::filesystem::path& file)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("filesrc name=file ! qtdemux name=demux demux.audio_0 ! queue ! decodebin"
                                            " ! audioconvert ! audio/x-raw,format=F32LE ! appsink name=sound sync=false",
                                            &error);
    g_clear_error(&error);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(source, "location", file.c_str(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sound");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    double sum = 0;
    long count = 0;
    Sound sound;
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 60 * GST_SECOND)) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer))
            sound.seconds = std::max(sound.seconds,
                                     double(GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer)) / GST_SECOND);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* samples = reinterpret_cast<const float*>(map.data);
            for (std::size_t index = 0; index < map.size / sizeof(float); ++index, ++count)
                sum += double(samples[index]) * samples[index];
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    sound.level = count ? std::sqrt(sum / count) : 0;
    return sound;
}

double soundLevel(const std::filesystem::path& file) { return decodedSound(file).level; }

// The time of the last frame of the file's video, and how many there are.
std::pair<double, int> decodedVideo(const std::filesystem::path& file)
{
    platform::GstVideoDecoder decoder;
    auto reader = decoder.open(file, 320);
    if (!reader)
        return {0, 0};
    double last = 0;
    int frames = 0;
    while (auto frame = reader->nextFrame()) {
        last = frame->seconds;
        ++frames;
    }
    return {reader->failed() ? 0 : last, frames};
}

// A window of our own over the recorded area that changes its colour every
// half second, so consecutive parts of the recording differ.
class BlinkingWindow {
public:
    explicit BlinkingWindow(const std::string& display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {colours[0], 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 640, 480, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        thread_ = std::thread([this] {
            for (int step = 1; !stop_; ++step) {
                std::this_thread::sleep_for(500ms);
                const uint32_t colour = colours[step % 4];
                xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &colour);
                xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
                xcb_flush(connection_);
            }
        });
    }
    ~BlinkingWindow()
    {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }

    static constexpr uint32_t colours[] = {0xCC2233, 0x22AA44, 0x2244CC, 0xEEDD22};

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

class RecordingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        ASSERT_TRUE(pulse.isReady());
        ::setenv("PULSE_SERVER", pulse.address().c_str(), 1);
        // What the null sink plays is also the default input: the
        // "microphone" hears the tone the test plays.
        ASSERT_EQ(run({"pactl", "set-default-source", "tervalin_test.monitor"}), 0);
        session.emplace();
        recorder = std::make_unique<platform::GstScreenRecorder>(scheduler, session->display());
        gst_init(nullptr, nullptr);
        folder = pulse.directory() / "out";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("TERVALIN_TEST_RECORDING_ENCODER_PACE");
        ::unsetenv("TERVALIN_TEST_RECORDING_STOP_THREADS");
    }

    static int run(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        const auto status = waitForChild(pid, X11Session::startLimit, arguments.front());
        if (!status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // Something playing on the default output, as a video would, once the
    // sound server lists it among the streams it plays.
    void startPlayer()
    {
        session->startClient({"gst-launch-1.0", "-q", "audiotestsrc", "freq=440", "volume=0.5", "!", "pulsesink"},
                             {{"PULSE_SERVER", pulse.address()}}, "player");
        platform::LinuxProcessRunner runner;
        ASSERT_TRUE(eventually(
            [&] {
                const auto streams = runner.run({.executable = "pactl", .arguments = {"list", "short", "sink-inputs"}});
                return streams.outcome == platform::ProcessResult::Outcome::exited && streams.exitStatus == 0
                       && !streams.output.empty();
            },
            30s))
            << session->logs();
    }

    // The top-left 640 × 480 pixels.
    static platform::RecordingSettings topLeftArea(app::RecorderAudioMode audio, int framesPerSecond = 30)
    {
        app::CaptureRequest request;
        request.audioMode = audio;
        request.fps = framesPerSecond;
        platform::DisplayScreen screen;
        screen.frame = {0, 0, 1280, 800};
        request.region = app::RegionSelection{{0, 320, 640, 480}, screen};
        const auto settings = app::recordingSettings(request, screen, 800);
        EXPECT_EQ(std::tuple(settings.x, settings.y, settings.width, settings.height), std::tuple(0, 0, 640, 480));
        return settings;
    }

    // Records the top-left 640 × 480 pixels for `length`, running `halfway`
    // half way through, and answers with the file or the error. The
    // recording is readied first, as the application readies it while its
    // window leaves the screen. The start may take `startLimit` to answer
    // and the stop `stopLimit`; an answer that does not come within its
    // limit is an error, and the test's watchdog ends either wait should the
    // test's time run out first.
    ScreenRecordingEngine::Result record(app::RecorderAudioMode audio, std::chrono::milliseconds length,
                                         const std::string& name, const std::function<void()>& halfway = {},
                                         int framesPerSecond = 30, std::chrono::milliseconds stopLimit = 60s)
    {
        const auto settings = topLeftArea(audio, framesPerSecond);
        app::ScreenRecordingEngine engine(folder / name, *recorder, answers);
        engine.prepare(settings);
        // The answers come on the answers' queue, which may still run one
        // after a wait here has given up.
        const auto started = std::make_shared<std::promise<std::optional<app::RecorderError>>>();
        auto startFuture = started->get_future();
        const auto startAsked = std::chrono::steady_clock::now();
        engine.start(settings, [started](auto failure) { started->set_value(failure); });
        if (!answered(startFuture, startLimit))
            return app::RecorderError::writeFailed("The start did not answer within " + secondsText(startLimit));
        const auto failure = startFuture.get();
        EXPECT_EQ(failure, std::nullopt) << failure->description();
        std::this_thread::sleep_for(length / 2);
        if (halfway)
            halfway();
        std::this_thread::sleep_for(length - length / 2);
        const auto stopped = std::make_shared<std::promise<ScreenRecordingEngine::Result>>();
        auto stopFuture = stopped->get_future();
        const auto stopAsked = std::chrono::steady_clock::now();
        startToStop = stopAsked - startAsked;
        // How often the encoder took frames while the stop waited, as the
        // recorder tells it on the answers' queue, before the answer.
        const auto moves = std::make_shared<int>(0);
        recorder->watchFinishing(answers, [moves] { ++*moves; });
        engine.stop([stopped](ScreenRecordingEngine::Result result) { stopped->set_value(std::move(result)); });
        if (!answered(stopFuture, stopLimit))
            return app::RecorderError::writeFailed("The stop did not answer within " + secondsText(stopLimit));
        auto result = stopFuture.get();
        finishingMoves = *moves;
        return result;
    }

    // Whether the answer came within `limit`: a wait the watchdog knows by
    // the line that called it, and can end.
    template <typename Answer>
    static bool answered(const std::future<Answer>& answer, std::chrono::milliseconds limit, WaitSite site = {})
    {
        return eventually([&] { return answer.wait_for(0s) == std::future_status::ready; }, limit, site);
    }

    static std::string secondsText(std::chrono::milliseconds limit)
    {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s";
    }

    static constexpr std::chrono::seconds startLimit{60};

    platform::testing::PrivatePulseServer pulse;
    std::optional<X11Session> session;
    platform::ThreadScheduler scheduler;
    std::shared_ptr<platform::Queue> answers = scheduler.makeSerialQueue("test answers");
    std::unique_ptr<platform::GstScreenRecorder> recorder;
    std::filesystem::path folder;
    // From the start's request to the stop's, which the file's length
    // cannot pass, and how often the finishing watch heard the encoder move
    // on.
    std::chrono::steady_clock::duration startToStop{};
    int finishingMoves = 0;
    platform::ScopedLogCapture recorderLogs{platform::ScopedLogCapture::Stderr::passThrough};

    // What the last stop reported: the seconds from the first frame to the
    // stop, the frames the encoder took and those the capture missed; -1
    // frames without a report.
    struct StopReport {
        double seconds = 0;
        long written = -1;
        long dropped = -1;
    };
    StopReport stopReport() const
    {
        StopReport report;
        for (const auto& record : recorderLogs.records())
            std::sscanf(record.message.c_str(), "Recording stopped after %lf s: %ld frames written, %ld dropped",
                        &report.seconds, &report.written, &report.dropped);
        return report;
    }
    long framesWrittenAtTheStop() const { return stopReport().written; }

    // When the last line that begins with `text` was logged: the
    // recorder's own times.
    std::optional<platform::WallTime> loggedAt(const std::string& text) const
    {
        std::optional<platform::WallTime> when;
        for (const auto& record : recorderLogs.records())
            if (record.message.starts_with(text))
                when = record.time;
        return when;
    }

    // How long after the last stop began the recorder logged `text`.
    std::optional<std::chrono::duration<double>> afterTheStop(const std::string& text) const
    {
        const auto stopped = loggedAt(stopBegins);
        const auto then = loggedAt(text);
        if (!stopped || !then)
            return std::nullopt;
        return *then - *stopped;
    }

    static constexpr const char* stopBegins = "The recording stops: ";
    static constexpr const char* stopGivesUp = "The encoder took no frame for ";
};

TEST_F(RecordingEndToEndTest, SystemSoundAndAChangingScreenMakeAnH264AndAacFile)
{
    BlinkingWindow window(session->display());
    ASSERT_NO_FATAL_FAILURE(startPlayer());

    const auto result = record(app::RecorderAudioMode::system, 3s, "system.mp4");
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result))
        << std::get<app::RecorderError>(result).description();
    const auto file = std::get<app::FinishedRecording>(result).file;
    const auto facts = discover(file);
    ASSERT_TRUE(facts);
    EXPECT_NE(facts->videoCaps.find("video/x-h264"), std::string::npos) << facts->videoCaps;
    EXPECT_NE(facts->videoCaps.find("profile=(string)high"), std::string::npos) << facts->videoCaps;
    EXPECT_EQ(std::tuple(facts->width, facts->height), std::tuple(640, 480));
    // Three seconds from the start's answer, less what a busy machine's
    // capture may have missed just before the stop; on a busy machine the
    // capture may begin well before that answer arrives, never before it
    // was asked.
    EXPECT_GE(facts->duration, 2.5);
    EXPECT_LE(facts->duration, std::chrono::duration<double>(startToStop).count() + 0.5);
    EXPECT_NE(facts->audioCaps.find("audio/mpeg"), std::string::npos) << facts->audioCaps;
    EXPECT_NE(facts->audioCaps.find("mpegversion=(int)4"), std::string::npos) << facts->audioCaps;
    EXPECT_GT(soundLevel(file), 0.05);
    // Saved once the encoder has caught up with the stop, at the file's
    // end: a busy machine's encoder may be seconds of frames behind, which
    // the stop waits for, but it never waits for its limit.
    EXPECT_FALSE(loggedAt(stopGivesUp)) << "the stop waited for its limit instead of the file's end";

    // The picture changed with the window: several of its colours were
    // seen. The file holds every frame the stop reports written.
    platform::GstVideoDecoder decoder;
    auto reader = decoder.open(file, 640);
    ASSERT_TRUE(reader);
    std::set<std::uint32_t> centres;
    long frames = 0;
    for (; auto frame = reader->nextFrame(); ++frames)
        centres.insert(frame->image->pixel(320, 240) & 0xF0F0F0);
    EXPECT_FALSE(reader->failed());
    EXPECT_GE(centres.size(), 4u);
    EXPECT_EQ(frames, framesWrittenAtTheStop());
}

// On a busy machine the encoder falls seconds of frames behind the screen,
// and working through them after the stop may take longer than recording
// them did: the stop waits for every frame captured before it, however long
// that takes in all, as long as the encoder keeps taking them, and the
// recorder's watch hears that it moves on. Here the encoder takes a frame
// every 6 s (a test build's pace) of a screen recorded at one a second: the
// capture's 3 s of room ahead of it are full before the start is answered,
// and at the stop the capture has waited for room for many seconds and
// waits on while the encoder takes a frame every 6 s. That wait counts as
// the encoder moving on: a stop that counted it as an encoder that takes
// nothing gave up 10 s after the stop. The stop outlasts the recorder's
// stall limit of 10 s several times over.
TEST_F(RecordingEndToEndTest, AStopFarBehindTheScreenWaitsForEveryFrameCapturedBeforeIt)
{
    ::setenv("TERVALIN_TEST_RECORDING_ENCODER_PACE", "6000", 1);
    BlinkingWindow window(session->display());
    const auto result = record(app::RecorderAudioMode::off, 1s, "behind.mp4", {}, 1, 180s);
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result))
        << std::get<app::RecorderError>(result).description();
    EXPECT_FALSE(loggedAt(stopGivesUp));
    const auto stopTook = afterTheStop("Recording stopped after ");
    ASSERT_TRUE(stopTook);
    EXPECT_GT(*stopTook, platform::GstScreenRecorder::stallLimit) << "the stop took " << stopTook->count() << " s";
    EXPECT_GT(finishingMoves, 0);
    // Every frame the capture took before the stop (one a second, less
    // those it missed) went through the encoder, and is in the file.
    const auto report = stopReport();
    EXPECT_GE(report.written + report.dropped, static_cast<long>(std::floor(report.seconds)))
        << report.seconds << " s: " << report.written << " written, " << report.dropped << " dropped";
    EXPECT_EQ(decodedVideo(std::get<app::FinishedRecording>(result).file).second, report.written);
}

// An encoder that takes no frame any more, here one that holds the first
// for good while the capture fills all the room ahead of it: the stop gives
// up once the encoder has taken none for the stall limit, rather than wait
// for it for ever, and says that nothing was written. It gives up then, by
// the recorder's own times: a quit waits 12 s for a finishing that does not
// move on, and a stop that gave up later would be cut short by it.
TEST_F(RecordingEndToEndTest, AStopWhoseEncoderTakesNoFrameGivesUpAfterTheStallLimit)
{
    ::setenv("TERVALIN_TEST_RECORDING_ENCODER_PACE", "3600000", 1);
    const auto result = record(app::RecorderAudioMode::off, 5s, "held.mp4");
    ASSERT_TRUE(std::holds_alternative<app::RecorderError>(result));
    EXPECT_EQ(std::get<app::RecorderError>(result).description(), "No video frames were written");
    const auto gaveUpAfter = afterTheStop(stopGivesUp);
    ASSERT_TRUE(gaveUpAfter) << "the stop never said it gave up";
    EXPECT_GE(*gaveUpAfter, platform::GstScreenRecorder::stallLimit) << gaveUpAfter->count() << " s";
    EXPECT_LE(*gaveUpAfter, platform::GstScreenRecorder::stallLimit + 2s) << gaveUpAfter->count() << " s";
    EXPECT_EQ(finishingMoves, 0);
}

// A stop whose threads cannot all be started (a system out of them; here a
// test build's refusal of the second) fails with the reason, and what was
// recorded stays where it was written, the lock on it let go: a file of
// fragments that plays up to the last one, which the next start offers as
// it offers what a kill left.
TEST_F(RecordingEndToEndTest, AStopRefusedAThreadFailsWithTheReasonAndKeepsWhatWasRecorded)
{
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    ::setenv("TERVALIN_TEST_RECORDING_STOP_THREADS", "1", 1);
    const auto file = folder / "refused.mp4";
    const auto result = record(app::RecorderAudioMode::system, 2s, "refused.mp4", [&] {
        EXPECT_TRUE(eventually(
            [&] { return platform::recordedFileContents(file) == platform::RecordedFileContents::playable; }, 60s));
    });
    ASSERT_TRUE(std::holds_alternative<app::RecorderError>(result));
    const auto& error = std::get<app::RecorderError>(result);
    EXPECT_TRUE(error.description().starts_with("The recording could not be stopped: ")) << error.description();
    EXPECT_EQ(error.unfinishedFile, file);
    // Let go with the last copy of the stop's answer, which its queue may
    // still hold for a moment.
    EXPECT_TRUE(eventually([&] { return platform::ExclusiveFileLock::tryToTake(file).has_value(); }))
        << "the kept file is let go";
    EXPECT_EQ(platform::recordedFileContents(file), platform::RecordedFileContents::playable);
    EXPECT_GT(decodedVideo(file).second, 0);
}

// What a recording holds while it is made is what a crash or a kill -9
// would leave: its picture and sound play up to what the encoder had done,
// less what the muxer still holds, never more than the half second of
// picture and sound it adds to the file at a time, about a second before on
// an idle machine. The file is locked while it is written, so no other
// copy's sweep takes it for one left behind, and stays locked while the
// answer that hands it on is held. The finished file is a plain MPEG-4 file
// with one index, as players and editors expect, not a fragmented one; both
// are known to play by their boxes alone.
TEST_F(RecordingEndToEndTest, WhatWasRecordedPlaysWhileRecordingAndTheFinishedFileIsAPlainMp4)
{
    BlinkingWindow window(session->display());
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    const auto snapshot = folder / "snapshot.mp4";
    bool lockedWhileRecording = false;
    int frames = 0;
    Sound sound;
    auto result = record(app::RecorderAudioMode::system, 6s, "whole.mp4", [&] {
        lockedWhileRecording = !platform::ExclusiveFileLock::tryToTake(folder / "whole.mp4");
        // However far a busy machine's encoder is behind the screen, the
        // copy is one that holds 2 s of picture and sound.
        EXPECT_TRUE(eventually(
            [&] {
                std::filesystem::copy_file(folder / "whole.mp4", snapshot,
                                           std::filesystem::copy_options::overwrite_existing);
                double lastFrame = 0;
                std::tie(lastFrame, frames) = decodedVideo(snapshot);
                sound = decodedSound(snapshot);
                return lastFrame >= 2.0 && sound.seconds >= 2.0;
            },
            60s))
            << frames << " frames, " << sound.seconds << " s of sound";
    });
    EXPECT_TRUE(lockedWhileRecording);
    EXPECT_EQ(platform::recordedFileContents(snapshot), platform::RecordedFileContents::playable);
    // The copy's picture and sound lie in fragments of half a second, a
    // frame more at most.
    const auto fragments = fragmentStarts(snapshot);
    EXPECT_EQ(fragments.size(), 2u) << "a picture and a sound track";
    for (const auto& [track, starts] : fragments) {
        SCOPED_TRACE("track " + std::to_string(track));
        EXPECT_GE(starts.size(), 4u) << "2 s in fragments of half a second";
        for (std::size_t index = 1; index < starts.size(); ++index)
            EXPECT_LE(starts[index] - starts[index - 1], 0.55) << "fragment " << index << " of " << starts.size();
    }
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result))
        << std::get<app::RecorderError>(result).description();
    EXPECT_GT(sound.level, 0.05);

    auto& finished = std::get<app::FinishedRecording>(result);
    const auto file = finished.file;
    EXPECT_FALSE(platform::ExclusiveFileLock::tryToTake(file)) << "the finished file is locked while it is handed on";
    finished.lock.reset();
    // Let go with the last copy of the stop's answer, which its queue may
    // still hold for a moment.
    EXPECT_TRUE(eventually([&] { return platform::ExclusiveFileLock::tryToTake(file).has_value(); }))
        << "the finished file is let go with its answer";
    EXPECT_EQ(platform::recordedFileContents(file), platform::RecordedFileContents::playable);
    const auto boxes = topLevelBoxes(file);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moov"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 0) << ::testing::PrintToString(boxes);
    const auto facts = discover(file);
    ASSERT_TRUE(facts);
    EXPECT_GE(facts->duration, 5.5);
    EXPECT_NE(facts->audioCaps.find("audio/mpeg"), std::string::npos) << facts->audioCaps;
    const auto [lastFrame, framesInFile] = decodedVideo(file);
    EXPECT_GE(lastFrame, 5.0);
    EXPECT_EQ(framesInFile, framesWrittenAtTheStop());
}

// The sound of one source or of both, a row each: a test makes one
// recording, whose start and stop fit in the test's time.
class RecordingSoundEndToEndTest : public RecordingEndToEndTest,
                                   public ::testing::WithParamInterface<app::RecorderAudioMode> {};

std::string modeName(const ::testing::TestParamInfo<app::RecorderAudioMode>& row)
{
    return std::string(app::rawValue(row.param));
}

// The sound device goes away two seconds in (a headset unplugged): the
// recording goes on without sound and the file holds the whole length.
class UnpluggedSoundEndToEndTest : public RecordingSoundEndToEndTest {};

TEST_P(UnpluggedSoundEndToEndTest, ARecordingWhoseSoundGoesAwayIsPlayableOverItsWholeLength)
{
    BlinkingWindow window(session->display());
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    const auto result = record(GetParam(), 4s, std::string(app::rawValue(GetParam())) + "-unplugged.mp4", [] {
        ASSERT_EQ(run({"pactl", "unload-module", "module-null-sink"}), 0);
    });
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result))
        << std::get<app::RecorderError>(result).description();
    const auto file = std::get<app::FinishedRecording>(result).file;
    const auto facts = discover(file);
    ASSERT_TRUE(facts) << "the file has an index and plays";
    EXPECT_GE(facts->duration, 3.5);

    const auto [lastFrame, frames] = decodedVideo(file);
    EXPECT_GE(lastFrame, 3.0) << "frames after the sound went away were kept";
    EXPECT_EQ(frames, framesWrittenAtTheStop());
}

INSTANTIATE_TEST_SUITE_P(SystemOrBoth, UnpluggedSoundEndToEndTest,
                         ::testing::Values(app::RecorderAudioMode::system, app::RecorderAudioMode::both), modeName);

// The user stopped during the pause before the capture: the readied
// recording, with the sound server and the screen open and its file made,
// goes without a trace.
TEST_F(RecordingEndToEndTest, AReadiedRecordingDroppedUnstartedLeavesNoFile)
{
    const auto file = folder / "dropped.mp4";
    {
        app::ScreenRecordingEngine engine(file, *recorder, answers);
        recorder->warmUp();
        engine.prepare(topLeftArea(app::RecorderAudioMode::both));
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file); }, 30s));
    }
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(file); }, 30s));
}

// The names of this process's threads now.
std::vector<std::string> threadNames()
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

// A readied recording dropped just before the recorder goes: the recorder
// does not go before the recording's queue has taken its pipeline down and
// its thread has ended, so nothing of it runs on while the program ends.
TEST_F(RecordingEndToEndTest, TheRecorderJoinsItsRecordingsThreadsBeforeItGoes)
{
    platform::ScopedLogCapture logs;
    const auto file = folder / "readied.mp4";
    {
        app::ScreenRecordingEngine engine(file, *recorder, answers);
        engine.prepare(topLeftArea(app::RecorderAudioMode::system));
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file); }, 30s));
    }
    recorder.reset();
    EXPECT_FALSE(std::filesystem::exists(file)) << "the readied pipeline was taken down before the recorder went";
    for (const auto& record : logs.records())
        EXPECT_EQ(record.message.find("still busy"), std::string::npos) << record.message;
    // A joined thread can still be listed for a moment while the kernel
    // releases it; it is gone without any further work of ours.
    std::vector<std::string> names;
    EXPECT_TRUE(eventually([&] {
        names = threadNames();
        return std::count(names.begin(), names.end(), "screenrecorder") == 0;
    }, 30s)) << ::testing::PrintToString(names);
}

class SoundSourcesEndToEndTest : public RecordingSoundEndToEndTest {};

TEST_P(SoundSourcesEndToEndTest, TheSoundOfTheChosenSourcesIsRecorded)
{
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    const auto result = record(GetParam(), 2s, std::string(app::rawValue(GetParam())) + ".mp4");
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result))
        << std::get<app::RecorderError>(result).description();
    const auto file = std::get<app::FinishedRecording>(result).file;
    const auto facts = discover(file);
    ASSERT_TRUE(facts);
    EXPECT_NE(facts->audioCaps.find("audio/mpeg"), std::string::npos) << facts->audioCaps;
    EXPECT_GT(soundLevel(file), 0.05);
}

INSTANTIATE_TEST_SUITE_P(MicrophoneOrBoth, SoundSourcesEndToEndTest,
                         ::testing::Values(app::RecorderAudioMode::microphone, app::RecorderAudioMode::both),
                         modeName);

TEST_F(RecordingEndToEndTest, ARecordingBecomesALoopingGifOfItsLengthAndACancelledOneLeavesNothing)
{
    BlinkingWindow window(session->display());
    const auto result = record(app::RecorderAudioMode::off, 3s, "silent.mp4");
    ASSERT_TRUE(std::holds_alternative<app::FinishedRecording>(result));
    const auto file = std::get<app::FinishedRecording>(result).file;
    const auto facts = discover(file);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->audioCaps.empty());

    platform::GstVideoDecoder decoder;
    std::atomic<bool> cancelled = false;
    const auto gif = folder / "silent.gif";
    ASSERT_EQ(app::exportGIF({file, gif, 15, 720}, decoder, cancelled, answers, {}), gif);
    const auto written = app::testing::readGif(gif);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->loopCount, 0);
    EXPECT_EQ(written->frames, app::gifFrameCount(facts->duration, 15, 640, 480));
    EXPECT_EQ(std::tuple(written->width, written->height), std::tuple(640, 480));
    EXPECT_NEAR(written->totalHundredths(), facts->duration * 100, 1.0);

    // The progress comes on the answers' queue, where it may still run
    // after the export has returned and this test has ended: it holds what
    // it changes.
    const auto abandoned = folder / "abandoned.gif";
    const auto cancelling = std::make_shared<std::atomic<bool>>(false);
    EXPECT_EQ(app::exportGIF({file, abandoned, 15, 720}, decoder, *cancelling, answers,
                             [cancelling](double fraction) {
                                 if (fraction > 0)
                                     *cancelling = true;
                             }),
              std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(abandoned));
}

} // namespace
} // namespace tervalin::testing
