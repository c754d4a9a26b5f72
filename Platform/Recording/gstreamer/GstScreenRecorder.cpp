// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Recording/HeldRecordingFile.h"
#include "Platform/Recording/RecorderLog.h"
#include "Platform/Recording/gstreamer/EncoderPace.h"
#include "Platform/Recording/gstreamer/FinishingCut.h"
#include "Platform/Recording/gstreamer/GstPipelineParts.h"
#include "Platform/Recording/gstreamer/RecordingMuxer.h"
#include "Platform/Recording/gstreamer/StopThreadRefusal.h"
#include "Platform/Recording/gstreamer/XlibDisplayLoss.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Every element a recording may use.
constexpr const char* recordingFactories[] = {
    "ximagesrc", "capsfilter", "queue", "videorate", "videoconvert", "x264enc", "mp4mux", "filesink",
    "pulsesrc", "audioconvert", "audioresample", "audiomixer", "audiorate", "avenc_aac"};

// How often the waiting stop looks whether the encoder has moved on.
constexpr auto finishingLook = std::chrono::seconds(1);
// How long the pipeline may take to start capturing.
constexpr GstClockTime startLimit = 10 * GST_SECOND;

struct RecordingState : std::enable_shared_from_this<RecordingState> {
    std::mutex mutex;
    std::condition_variable changed;
    GstElement* pipeline = nullptr;
    bool recording = false;
    bool endOfStream = false;
    // The first error of any part: while starting, any error fails the start.
    std::optional<std::string> error;
    // The muxer or the file failed: the file can no longer be finished.
    std::optional<std::string> writingError;
    // The sound went away while recording; the picture goes on without it.
    std::optional<std::string> soundLost;
    long framesCaptured = 0;
    long framesEncoded = 0;
    std::optional<Clock::time_point> firstFrame;
    std::shared_ptr<Queue> unexpectedQueue;
    ScreenRecording::UnexpectedStopHandler unexpected;
    // Tells the recorder's watcher that a stop's finishing has moved on.
    std::function<void()> finishingMoved;
    std::optional<RecordingOutcome> outcome;
    int framesPerSecond = 30;
    std::filesystem::path output;
    // The file, locked from the moment it is made until it is finished, so
    // that no other copy offers it as left behind, and synced on the
    // recording's queue as it grows. On the recording's queue only.
    std::optional<HeldRecordingFile> heldFile;
    // What the pipeline is built and readied for (in PAUSED), on the
    // recording's queue only.
    std::optional<RecordingSettings> readiedFor;
    bool withSound = false;
    // Set under the lock once the start has seen the pipeline run without
    // an error, so that every failure is told once: by the start before,
    // as an unexpected stop after. Read elsewhere on the recording's queue.
    bool started = false;

    // The recording's own queue, where a failed sound branch is ended and
    // the file is synced.
    std::shared_ptr<Queue> work;
    // Parts of the pipeline, owned by it, by which an error is told apart.
    GstElement* muxer = nullptr;
    GstElement* file = nullptr;
    std::set<const GstObject*> soundParts;
    // The muxer's sound input.
    GstPad* soundIntoMuxer = nullptr;
    // Where the screen's pictures go: the next part's input.
    GstPad* afterScreen = nullptr;

    ~RecordingState() { release(); }

    // On the recording's queue, or at the end; the bus may still speak
    // while the pipeline goes down, so the lock is not held then.
    void release()
    {
        GstPad* pad = nullptr;
        GstPad* picture = nullptr;
        {
            std::lock_guard lock(mutex);
            pad = std::exchange(soundIntoMuxer, nullptr);
            picture = std::exchange(afterScreen, nullptr);
            muxer = file = nullptr;
            soundParts.clear();
        }
        for (GstPad* held : {pad, picture})
            if (held != nullptr)
                gst_object_unref(held);
        if (pipeline == nullptr)
            return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }

    // A failed part of the sound is cut off with end-of-stream where its
    // sound went: a source's at the next part of its branch (a source that
    // loses its device posts the error but need not end its branch, and the
    // muxer would wait for its sound forever, holding the picture back),
    // with two sources the mixer going on with the one that is left; any
    // other part's at the muxer's sound input.
    void endSoundAfterFailureOf(GstObject* failed)
    {
        if (!work)
            return;
        GstPad* next = nullptr;
        if (GST_OBJECT_FLAG_IS_SET(failed, GST_ELEMENT_FLAG_SOURCE)) {
            if (GstPad* out = gst_element_get_static_pad(GST_ELEMENT(failed), "src")) {
                next = gst_pad_get_peer(out);
                gst_object_unref(out);
            }
        } else if (soundIntoMuxer != nullptr) {
            next = GST_PAD(gst_object_ref(soundIntoMuxer));
        }
        if (next == nullptr)
            return;
        // Off the bus's thread, which may be the failed part's own.
        work->async([next] {
            gst_pad_send_event(next, gst_event_new_eos());
            gst_object_unref(next);
        });
    }
};

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* state = static_cast<RecordingState*>(data);
    const auto type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS) {
        std::lock_guard lock(state->mutex);
        state->endOfStream = true;
        state->changed.notify_all();
    } else if (type == GST_MESSAGE_ERROR) {
        const std::string text = gst::messageText(message);
        GstObject* from = GST_MESSAGE_SRC(message);
        std::lock_guard lock(state->mutex);
        if (!state->error)
            state->error = text;
        const bool writing = from == GST_OBJECT_CAST(state->muxer) || from == GST_OBJECT_CAST(state->file);
        const bool sound = state->soundParts.contains(from);
        if (writing && !state->writingError)
            state->writingError = text;
        if (state->recording && sound && !state->soundLost) {
            state->soundLost = text;
            recorderLogger().error("The recording's sound stopped: " + text + "; the picture goes on without it");
            state->endSoundAfterFailureOf(from);
        }
        // The screen or the file failed: the recording ends, and what was
        // recorded is finished as after a stop. Before the start has seen
        // the pipeline run, the failure is the start's to tell.
        if (state->started && state->recording && !sound && state->unexpectedQueue && state->unexpected)
            state->unexpectedQueue->async([handler = state->unexpected, text] { handler(text); });
        state->changed.notify_all();
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

GstPadProbeReturn countCaptured(GstPad*, GstPadProbeInfo*, gpointer data)
{
    auto* state = static_cast<RecordingState*>(data);
    std::lock_guard lock(state->mutex);
    if (!state->firstFrame)
        state->firstFrame = Clock::now();
    ++state->framesCaptured;
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn countEncoded(GstPad*, GstPadProbeInfo*, gpointer data)
{
    auto* state = static_cast<RecordingState*>(data);
    std::lock_guard lock(state->mutex);
    ++state->framesEncoded;
    return GST_PAD_PROBE_OK;
}

void addProbe(GstElement* element, const char* pad, GstPadProbeCallback callback, RecordingState* state)
{
    GstPad* found = gst_element_get_static_pad(element, pad);
    gst_pad_add_probe(found, GST_PAD_PROBE_TYPE_BUFFER, callback, state, nullptr);
    gst_object_unref(found);
}

// A queue bounded by time only: while the muxer waits for the other
// stream, a byte or buffer limit would fill and stall a live source, which
// then drops what it captures.
GstElement* addTimedQueue(GstElement* pipeline, GstClockTime limit)
{
    GstElement* queue = gst::addElement(pipeline, "queue");
    g_object_set(queue, "max-size-bytes", guint(0), "max-size-buffers", guint(0), "max-size-time", guint64(limit),
                 nullptr);
    return queue;
}

// One sound source converted to the mixing format.
GstElement* addSoundSource(GstElement* pipeline, const char* device)
{
    GstElement* source = gst::addElement(pipeline, "pulsesrc");
    if (device)
        g_object_set(source, "device", device, nullptr);
    GstElement* captured = addTimedQueue(pipeline, 5 * GST_SECOND);
    GstElement* convert = gst::addElement(pipeline, "audioconvert");
    GstElement* resample = gst::addElement(pipeline, "audioresample");
    GstElement* format =
        gst::addCapsFilter(pipeline, "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved");
    gst::linkChain({source, captured, convert, resample, format});
    return format;
}

// The sound branch into the muxer; answers the muxer's sound input.
GstPad* addSound(GstElement* pipeline, GstElement* muxer, RecordingAudio audio)
{
    GstElement* mixed = nullptr;
    if (audio == RecordingAudio::both) {
        GstElement* mixer = gst::addElement(pipeline, "audiomixer");
        // Live sources deliver in bursts; the mixer waits this long for both
        // before it takes a missing stretch for silence.
        g_object_set(mixer, "latency", guint64(250 * GST_MSECOND), nullptr);
        GstElement* system = addSoundSource(pipeline, "@DEFAULT_MONITOR@");
        GstElement* microphone = addSoundSource(pipeline, nullptr);
        GstElement* systemQueue = gst::addElement(pipeline, "queue");
        GstElement* microphoneQueue = gst::addElement(pipeline, "queue");
        gst::linkChain({system, systemQueue, mixer});
        gst::linkChain({microphone, microphoneQueue, mixer});
        mixed = mixer;
    } else {
        mixed = addSoundSource(pipeline, audio == RecordingAudio::system ? "@DEFAULT_MONITOR@" : nullptr);
    }
    // The sum of two sources can leave ±1; passing through 16-bit samples
    // clips it there before the encoder sees it.
    GstElement* toClipped = gst::addElement(pipeline, "audioconvert");
    GstElement* clipped = gst::addCapsFilter(pipeline, "audio/x-raw,format=S16LE,rate=48000,channels=2");
    // The sound server is often slower to start than the screen: the sound
    // begins with silence from the picture's start (videorate begins the
    // picture there too). A sound that began later would need an edit list
    // that GStreamer's own players apply to the file's first fragment alone,
    // playing no sound past it in the file a crash leaves.
    GstElement* continuous = gst::addElement(pipeline, "audiorate");
    GstElement* toEncoder = gst::addElement(pipeline, "audioconvert");
    GstElement* encoder = gst::addElement(pipeline, "avenc_aac");
    g_object_set(encoder, "bitrate", 128000, nullptr);
    GstElement* queue = addTimedQueue(pipeline, 5 * GST_SECOND);
    gst::linkChain({mixed, toClipped, clipped, continuous, toEncoder, encoder, queue, muxer});
    GstPad* out = gst_element_get_static_pad(queue, "src");
    GstPad* input = gst_pad_get_peer(out);
    gst_object_unref(out);
    return input;
}

std::set<const GstObject*> childrenOf(GstElement* bin)
{
    std::set<const GstObject*> children;
    GST_OBJECT_LOCK(bin);
    for (GList* child = GST_BIN_CHILDREN(bin); child != nullptr; child = child->next)
        children.insert(GST_OBJECT_CAST(child->data));
    GST_OBJECT_UNLOCK(bin);
    return children;
}

GstElement* buildPipeline(const RecordingSettings& settings, const std::string& displayName, bool withSound,
                          RecordingState* state)
{
    GstElement* pipeline = gst_pipeline_new("screen-recording");
    // The system's clock, not a sound device's (the pipeline would pick a
    // sound source's): a device that goes away stops its clock, and the
    // picture timed by it would stop with it.
    GstClock* systemClock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), systemClock);
    gst_object_unref(systemClock);
    try {
        const std::string rate = "video/x-raw,framerate=" + std::to_string(settings.framesPerSecond) + "/1";
        GstElement* screen = gst::addElement(pipeline, "ximagesrc");
        if (!displayName.empty())
            g_object_set(screen, "display-name", displayName.c_str(), nullptr);
        g_object_set(screen, "use-damage", FALSE, "show-pointer", settings.showsPointer ? TRUE : FALSE, "startx",
                     guint(settings.x), "starty", guint(settings.y), "endx", guint(settings.x + settings.width - 1),
                     "endy", guint(settings.y + settings.height - 1), nullptr);
        GstElement* captureRate = gst::addCapsFilter(pipeline, rate.c_str());
        GstElement* captureQueue = addTimedQueue(pipeline, 3 * GST_SECOND);
        GstElement* videorate = gst::addElement(pipeline, "videorate");
        GstElement* outputRate = gst::addCapsFilter(pipeline, rate.c_str());
        GstElement* convert = gst::addElement(pipeline, "videoconvert");
        GstElement* planar = gst::addCapsFilter(pipeline, "video/x-raw,format=I420");
        GstElement* encoder = gst::addElement(pipeline, "x264enc");
        g_object_set(encoder, "bitrate", guint(std::max(1L, settings.bitRate / 1000)), "key-int-max", guint(60),
                     nullptr);
        gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "veryfast");
        gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
        gst::paceEncoderWhereTestsAsk(encoder);
        GstElement* profile = gst::addCapsFilter(pipeline, "video/x-h264,profile=high");
        GstElement* encodedQueue = addTimedQueue(pipeline, 5 * GST_SECOND);
        const auto [muxer, file] = gst::addRecordingMuxer(pipeline, settings.output);
        gst::cutFinishingWhereTestsAsk(file);
        gst::linkChain({screen, captureRate, captureQueue, videorate, outputRate, convert, planar, encoder, profile,
                        encodedQueue, muxer});
        std::set<const GstObject*> soundParts;
        GstPad* soundIntoMuxer = nullptr;
        if (withSound) {
            const auto before = childrenOf(pipeline);
            soundIntoMuxer = addSound(pipeline, muxer, settings.audio);
            for (const GstObject* child : childrenOf(pipeline))
                if (!before.contains(child))
                    soundParts.insert(child);
        }
        {
            std::lock_guard lock(state->mutex);
            state->muxer = muxer;
            state->file = file;
            state->soundParts = std::move(soundParts);
            state->soundIntoMuxer = soundIntoMuxer;
            state->afterScreen = gst_element_get_static_pad(captureRate, "sink");
        }
        addProbe(screen, "src", countCaptured, state);
        addProbe(encoder, "sink", countEncoded, state);
    } catch (...) {
        gst_object_unref(pipeline);
        throw;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, state, nullptr);
    gst_object_unref(bus);
    return pipeline;
}

// What a source captures once its stream is to end goes no further: its
// push answers end-of-stream, and the source ends its stream and rests.
GstPadProbeReturn endInsteadOfPassing(GstPad*, GstPadProbeInfo* info, gpointer)
{
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(GST_PAD_PROBE_INFO_DATA(info)));
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_EOS;
    return GST_PAD_PROBE_HANDLED;
}

// The threads of a stop that pass each stream's end on, joined however the
// stop ends, and only once the pipeline is down: taking it down lets go of
// an end still waiting for room ahead of an encoder that stopped. A thread
// left unjoined would end the program in the middle of the stop.
class StreamEnds {
public:
    explicit StreamEnds(RecordingState& state) : state_(state) {}
    StreamEnds(const StreamEnds&) = delete;
    StreamEnds& operator=(const StreamEnds&) = delete;
    ~StreamEnds() { takeDown(); }

    // Ends every stream of the pipeline at its source: nothing captured from
    // now on goes on, and the part after each source gets the end at once,
    // from a thread of its own. A source whose frames wait for room ahead of
    // a busy encoder (seconds of them on a busy machine) holds that part
    // until the encoder has made the room: meanwhile the stop watches the
    // encoder move on, and the other streams end at the stop all the same.
    // Sent through the pipeline, the end would wait there holding the
    // pipeline's state, and a pipeline whose encoder stopped could never be
    // taken down. Throws std::system_error when a thread cannot be started;
    // those that were are joined all the same.
    void endEveryStream()
    {
        GstElement* pipeline = state_.pipeline;
        std::vector<GstPad*> afterSources;
        GstIterator* sources = gst_bin_iterate_sources(GST_BIN(pipeline));
        GValue item = G_VALUE_INIT;
        for (bool more = true; more;) {
            switch (gst_iterator_next(sources, &item)) {
            case GST_ITERATOR_OK:
                if (GstPad* out = gst_element_get_static_pad(GST_ELEMENT(g_value_get_object(&item)), "src")) {
                    gst_pad_add_probe(out,
                                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER
                                                                   | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                                      endInsteadOfPassing, nullptr, nullptr);
                    if (GstPad* next = gst_pad_get_peer(out))
                        afterSources.push_back(next);
                    gst_object_unref(out);
                }
                g_value_reset(&item);
                break;
            case GST_ITERATOR_RESYNC:
                for (GstPad* pad : std::exchange(afterSources, {}))
                    gst_object_unref(pad);
                gst_iterator_resync(sources);
                break;
            default:
                more = false;
                break;
            }
        }
        g_value_unset(&item);
        gst_iterator_free(sources);
        for (std::size_t index = 0; index < afterSources.size(); ++index) {
            GstPad* pad = afterSources[index];
            gst_object_ref(pipeline);
            try {
                threads_.reserve(afterSources.size());
                gst::refuseStopThreadWhereTestsAsk(threads_.size());
                threads_.emplace_back([pad, pipeline] {
                    gst_pad_send_event(pad, gst_event_new_eos());
                    gst_object_unref(pad);
                    gst_object_unref(pipeline);
                });
            } catch (...) {
                // The thread never ran: what it was to let go of is let go
                // here, with the pads no thread took.
                gst_object_unref(pipeline);
                for (std::size_t left = index; left < afterSources.size(); ++left)
                    gst_object_unref(afterSources[left]);
                throw;
            }
        }
    }

    // Takes the pipeline down and joins every thread; once is enough.
    void takeDown()
    {
        state_.release();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

private:
    RecordingState& state_;
    std::vector<std::thread> threads_;
};

class GstRecording final : public ScreenRecording {
public:
    GstRecording(std::shared_ptr<Queue> work, std::string displayName, std::function<void()> finishingMoved)
        : work_(std::move(work)), displayName_(std::move(displayName)), state_(std::make_shared<RecordingState>())
    {
        state_->work = work_;
        state_->finishingMoved = std::move(finishingMoved);
    }

    const std::shared_ptr<RecordingState>& state() const { return state_; }

    // Unstarted (or failed to start), the readied pipeline and its empty
    // file go, on the recording's queue: taking a pipeline down waits for its
    // threads.
    ~GstRecording() override
    {
        work_->async([state = state_] {
            if (state->started)
                return;
            state->release();
            std::error_code ignored;
            if (!state->output.empty())
                std::filesystem::remove(state->output, ignored);
            state->heldFile.reset();
        });
    }

    void setUnexpectedStopHandler(std::shared_ptr<Queue> queue, UnexpectedStopHandler handler) override
    {
        std::lock_guard lock(state_->mutex);
        state_->unexpectedQueue = std::move(queue);
        state_->unexpected = std::move(handler);
    }

    void prepare(const RecordingSettings& settings) override
    {
        work_->async([state = state_, settings, displayName = displayName_] {
            // A failure is told by the start, which tries again.
            if (!state->started)
                readyPipeline(*state, settings, displayName, settings.audio != RecordingAudio::none);
        });
    }

    void start(const RecordingSettings& settings, std::shared_ptr<Queue> queue, StartHandler done) override
    {
        work_->async([state = state_, settings, queue = std::move(queue), done = std::move(done),
                      displayName = displayName_] {
            auto failure = startPipeline(*state, settings, displayName);
            queue->async([done, failure] { done(failure); });
        });
    }

    void stop(std::shared_ptr<Queue> queue, StopHandler done) override
    {
        work_->async([state = state_, queue = std::move(queue), done = std::move(done)] {
            RecordingOutcome outcome;
            if (state->outcome) {
                outcome = *state->outcome;
            } else {
                outcome = finish(*state);
                // A later stop answers the same, without the lock, which
                // the first answer's holder alone lets go of.
                state->outcome = outcome;
                state->outcome->fileLock.reset();
            }
            queue->async([done, outcome = std::move(outcome)] { done(outcome); });
        });
    }

private:
    static RecordingFailure startFailure(const std::optional<std::string>& error)
    {
        const std::string text = error.value_or("The screen capture did not start");
        return RecordingFailure{text.find("display") != std::string::npos ? RecordingFailure::Kind::noDisplay
                                                                            : RecordingFailure::Kind::writeFailed,
                                text};
    }

    // Builds the pipeline and takes it to PAUSED: the screen and the sound
    // server are opened, the file is created and the caps are agreed, but a
    // live source captures nothing before PLAYING. A sound part that is
    // missing or refuses costs the sound, not the picture.
    static std::optional<RecordingFailure> readyPipeline(RecordingState& state, const RecordingSettings& settings,
                                                         const std::string& displayName, bool withSound)
    {
        state.release();
        state.readiedFor.reset();
        if (!gst::initialise())
            return RecordingFailure{RecordingFailure::Kind::cannotConfigure, "GStreamer"};
        state.heldFile.reset();
        std::error_code ignored;
        std::filesystem::remove(settings.output, ignored);
        state.framesPerSecond = std::max(1, settings.framesPerSecond);
        state.output = settings.output;
        // Made and locked before the file sink opens it (emptying the same
        // file): never a moment where another copy's sweep finds it unlocked.
        try {
            state.heldFile.emplace(settings.output);
            state.heldFile->keepSynced(state.work);
        } catch (const FileError& error) {
            return RecordingFailure{RecordingFailure::Kind::writeFailed,
                                    std::string("The recording's file could not be made: ") + error.what()};
        }
        while (true) {
            {
                std::lock_guard lock(state.mutex);
                state.framesCaptured = state.framesEncoded = 0;
                state.firstFrame.reset();
                state.endOfStream = false;
                state.error.reset();
                state.writingError.reset();
                state.soundLost.reset();
            }
            try {
                state.pipeline = buildPipeline(settings, displayName, withSound, &state);
            } catch (const gst::BuildError& error) {
                if (withSound) {
                    recorderLogger().error(std::string("Recording without sound: ") + error.what() + " is unavailable");
                    withSound = false;
                    continue;
                }
                return RecordingFailure{RecordingFailure::Kind::cannotConfigure, error.what()};
            }
            const auto change = gst_element_set_state(state.pipeline, GST_STATE_PAUSED);
            std::optional<std::string> error;
            {
                std::lock_guard lock(state.mutex);
                error = state.error;
            }
            if (change != GST_STATE_CHANGE_FAILURE && !error) {
                state.readiedFor = settings;
                state.withSound = withSound;
                return std::nullopt;
            }
            state.release();
            if (!withSound)
                return startFailure(error);
            // A sound server that is missing must not cost the picture.
            recorderLogger().error("Recording without sound: " + error.value_or("the sound source did not start"));
            withSound = false;
        }
    }

    static std::optional<RecordingFailure> startPipeline(RecordingState& state, const RecordingSettings& settings,
                                                         const std::string& displayName)
    {
        if (state.readiedFor != settings)
            if (auto failure = readyPipeline(state, settings, displayName, settings.audio != RecordingAudio::none))
                return failure;
        while (true) {
            {
                std::lock_guard lock(state.mutex);
                state.recording = true;
            }
            const auto change = gst_element_set_state(state.pipeline, GST_STATE_PLAYING);
            const auto settled = change == GST_STATE_CHANGE_FAILURE
                                     ? change
                                     : gst_element_get_state(state.pipeline, nullptr, nullptr, startLimit);
            std::optional<std::string> error;
            {
                std::lock_guard lock(state.mutex);
                error = state.error;
                if (settled == GST_STATE_CHANGE_FAILURE || error) {
                    state.recording = false;
                    state.error.reset();
                } else {
                    state.started = true;
                }
            }
            if (state.started)
                return std::nullopt;
            state.release();
            if (!state.withSound)
                return startFailure(error);
            // A sound server that is missing must not cost the picture.
            recorderLogger().error("Recording without sound: " + error.value_or("the sound source did not start"));
            if (auto failure = readyPipeline(state, settings, displayName, false))
                return failure;
        }
    }

    // What the stop's wait for the muxer's end came to.
    struct Finishing {
        bool finished = false;
        std::optional<std::string> writingError;
    };

    static RecordingOutcome finish(RecordingState& state)
    {
        RecordingOutcome outcome;
        if (state.pipeline == nullptr) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::cannotConfigure, "not started"};
            return outcome;
        }
        recorderLogger().notice("The recording stops: " + state.output.string());
        const auto stoppedAt = Clock::now();
        Finishing finishing;
        std::optional<std::string> stopFailure;
        try {
            finishing = endStreamsAndWait(state, stoppedAt, outcome);
        } catch (const std::exception& error) {
            // The pipeline is down and the stop's threads are joined (their
            // StreamEnds saw to it on the way out). What the muxer wrote
            // stays where it is, fragments that play up to the last one,
            // which the next start offers as it offers what a kill left.
            stopFailure = error.what();
            recorderLogger().error("The recording could not be stopped: " + *stopFailure
                                   + "; what was written is kept: " + state.output.string());
            std::lock_guard lock(state.mutex);
            tally(state, stoppedAt, outcome);
        }
        // What the muxer wrote last (the finished file's index) is on the
        // disk before the file is handed on; a disk that refuses it now has
        // not got the recording.
        if (state.heldFile) {
            try {
                state.heldFile->sync();
            } catch (const FileError& error) {
                if (!finishing.writingError)
                    finishing.writingError = error.what();
            }
        }
        // The lock goes on with the answer: a finished file is not let go
        // before it is saved where the user finds it.
        if (state.heldFile)
            outcome.fileLock = state.heldFile->sharedLock();
        state.heldFile.reset();
        if (stopFailure) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed,
                                               "The recording could not be stopped: " + *stopFailure};
            outcome.unfinishedFile = state.output;
        } else if (outcome.framesWritten == 0) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed, "No video frames were written"};
        } else if (finishing.writingError) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed,
                                               "The recording could not be written: " + *finishing.writingError};
            outcome.unfinishedFile = state.output;
        } else if (!finishing.finished) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed, "Video encoding failed"};
            // Its fragments play up to the last one written.
            outcome.unfinishedFile = state.output;
        } else {
            outcome.file = state.output;
        }
        return outcome;
    }

    // Ends every stream and waits for the muxer's end while the encoder
    // moves on, and tallies the recording as the wait ends (taking the
    // pipeline down may let a frame held ahead of the encoder through). The
    // pipeline is down and the threads joined on return, and so they are
    // when this throws.
    static Finishing endStreamsAndWait(RecordingState& state, Clock::time_point stoppedAt, RecordingOutcome& outcome)
    {
        long encoded = 0;
        {
            std::lock_guard lock(state.mutex);
            state.recording = false;
            encoded = state.framesEncoded;
        }
        // Also after a part failed: a source that failed has ended its own
        // branch, the others end now, and the muxer writes its index once
        // every branch has ended. Only a muxer or file that failed cannot
        // finish; what they wrote stays where it is.
        StreamEnds ends(state);
        ends.endEveryStream();
        Finishing finishing;
        bool gaveUp = false;
        {
            std::unique_lock lock(state.mutex);
            const auto ended = [&] { return state.endOfStream || state.writingError.has_value(); };
            auto movedAt = stoppedAt;
            constexpr auto stall = GstScreenRecorder::stallLimit;
            while (!state.changed.wait_until(lock, std::min(movedAt + stall, Clock::now() + finishingLook), ended)) {
                const auto now = Clock::now();
                if (state.framesEncoded != encoded) {
                    encoded = state.framesEncoded;
                    movedAt = now;
                    if (state.finishingMoved)
                        state.finishingMoved();
                } else if (now >= movedAt + stall) {
                    gaveUp = true;
                    break;
                }
            }
            finishing.finished = state.endOfStream && !state.writingError;
            finishing.writingError = state.writingError;
            tally(state, stoppedAt, outcome);
        }
        if (gaveUp)
            recorderLogger().error("The encoder took no frame for "
                                   + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                        GstScreenRecorder::stallLimit)
                                                        .count())
                                   + " s, so the recording's stop gives up: " + state.output.string());
        // Taking the pipeline down lets go of an end still waiting for room
        // ahead of an encoder that stopped.
        ends.takeDown();
        return finishing;
    }

    // The recorded time and frames, as far as the stop got; under the
    // state's lock.
    static void tally(const RecordingState& state, Clock::time_point stoppedAt, RecordingOutcome& outcome)
    {
        if (state.firstFrame) {
            outcome.duration = std::chrono::duration<double>(stoppedAt - *state.firstFrame).count();
            // Frames due from the first one to the stop; one is allowed
            // for the frame that was on its way when the stop came.
            const long due = static_cast<long>(std::floor(outcome.duration * state.framesPerSecond)) + 1;
            outcome.framesDropped = std::max(0L, due - state.framesCaptured - 1);
        }
        outcome.framesWritten = state.framesEncoded;
    }

    std::shared_ptr<Queue> work_;
    std::string displayName_;
    std::shared_ptr<RecordingState> state_;
};

} // namespace

// A recording's queue and its state (a RecordingState, known only here), as
// the recorder keeps them.
struct GstScreenRecorder::Tracked {
    std::shared_ptr<Queue> queue;
    std::weak_ptr<void> state;
};

// Whom the recordings tell that a stop's finishing moved on; any thread.
struct GstScreenRecorder::FinishingWatch {
    std::mutex mutex;
    std::shared_ptr<Queue> queue;
    std::function<void()> moved;

    void tell()
    {
        std::lock_guard lock(mutex);
        if (queue && moved)
            queue->async(moved);
    }
};

namespace {

// Runs `work` on `queue` after what waits there, and waits for it until
// `deadline`; whether it ran by then.
bool runAfterWaitingWork(Queue& queue, std::chrono::steady_clock::time_point deadline, std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    auto ran = done->get_future();
    queue.async([done, work = std::move(work)] {
        work();
        done->set_value();
    });
    return ran.wait_until(deadline) == std::future_status::ready;
}

} // namespace

GstScreenRecorder::GstScreenRecorder(Scheduler& scheduler, std::string displayName)
    : scheduler_(scheduler), displayName_(std::move(displayName)), finishingWatch_(std::make_shared<FinishingWatch>())
{
    parkThreadsThatLoseTheDisplay();
}

GstScreenRecorder::~GstScreenRecorder()
{
    const auto deadline = std::chrono::steady_clock::now() + endLimit;
    for (const auto& tracked : tracked_) {
        runAfterWaitingWork(*tracked->queue, deadline, [] {});
        const auto left = deadline - std::chrono::steady_clock::now();
        if (!tracked->queue->shutDown(std::max<std::chrono::nanoseconds>(left, std::chrono::nanoseconds::zero())))
            recorderLogger().error("A recording's queue was still busy when the recorder ended");
    }
    if (warmUpQueue_)
        warmUpQueue_->shutDown(std::chrono::nanoseconds::zero());
}

void GstScreenRecorder::endRecordings(Duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::shared_ptr<Tracked>> tracked;
    {
        std::lock_guard lock(trackedMutex_);
        tracked = tracked_;
    }
    for (const auto& recording : tracked) {
        auto state = std::static_pointer_cast<RecordingState>(recording->state.lock());
        if (!state)
            continue;
        runAfterWaitingWork(*recording->queue, deadline, [state, deadline] {
            if (!state->started || state->outcome || state->pipeline == nullptr)
                return;
            // The screen's own thread may be stuck on the lost display and
            // never pass the end on: the next part gets it directly. The
            // pipeline is not taken down: that would wait for that thread.
            GstPad* picture = nullptr;
            {
                std::lock_guard lock(state->mutex);
                state->recording = false;
                if (state->afterScreen != nullptr)
                    picture = GST_PAD(gst_object_ref(state->afterScreen));
            }
            if (picture != nullptr) {
                gst_pad_send_event(picture, gst_event_new_eos());
                gst_object_unref(picture);
            }
            gst_element_send_event(state->pipeline, gst_event_new_eos());
            std::unique_lock lock(state->mutex);
            const bool finished =
                state->changed.wait_until(lock, deadline, [&] { return state->endOfStream || state->writingError; })
                && !state->writingError;
            if (finished)
                recorderLogger().notice("The recording was finished before the end: " + state->output.string());
            else
                recorderLogger().error("The recording could not be finished before the end: " + state->output.string());
        });
    }
}

void GstScreenRecorder::watchFinishing(std::shared_ptr<Queue> queue, std::function<void()> moved)
{
    std::lock_guard lock(finishingWatch_->mutex);
    finishingWatch_->queue = std::move(queue);
    finishingWatch_->moved = std::move(moved);
}

void GstScreenRecorder::warmUp()
{
    std::call_once(warmingUp_, [this] {
        warmUpQueue_ = scheduler_.makeSerialQueue("com.caldremon.tervalin.screenrecorder.warmup");
        warmUpQueue_->async([] {
            if (!gst::initialise())
                return;
            for (const char* factory : recordingFactories)
                gst::loadPlugin(factory);
        });
    });
}

std::unique_ptr<ScreenRecording> GstScreenRecorder::makeRecording()
{
    auto queue = scheduler_.makeSerialQueue("com.caldremon.tervalin.screenrecorder");
    auto recording =
        std::make_unique<GstRecording>(queue, displayName_, [watch = finishingWatch_] { watch->tell(); });
    std::vector<std::shared_ptr<Tracked>> finished;
    std::lock_guard lock(trackedMutex_);
    // A queue that only the recorder holds any more has no recording and no
    // work left: it goes here, its idle thread joined at once.
    std::erase_if(tracked_, [&finished](const std::shared_ptr<Tracked>& tracked) {
        if (tracked->queue.use_count() > 1)
            return false;
        finished.push_back(tracked);
        return true;
    });
    tracked_.push_back(std::make_shared<Tracked>(Tracked{std::move(queue), recording->state()}));
    return recording;
}

} // namespace platform
