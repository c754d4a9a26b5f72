// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"

#include "Platform/Recording/gstreamer/GstPipelineParts.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// Frames the source may hold before the encoder takes them.
constexpr guint64 queuedFrames = 4;
constexpr auto readinessPoll = std::chrono::milliseconds(8);
// How long the muxer may take to write the file's index after the last
// frame.
constexpr GstClockTime finishTimeout = 60 * GST_SECOND;

// Feeds equally sized frames to a running pipeline: append() for each frame in order, then
// finish() once. The first failure is remembered, and every later append() or finish() then
// returns false.
class GstVideoFileWriter final : public VideoFileWriter {
public:
    // Takes over the caller's references to the pipeline and source; the bus reference is fetched
    // here, and the destructor releases all three.
    GstVideoFileWriter(GstElement* pipeline, GstElement* source, int width, int height, int framesPerSecond)
        : pipeline_(pipeline), source_(source), bus_(gst_element_get_bus(pipeline)), width_(width), height_(height),
          framesPerSecond_(framesPerSecond)
    {
    }

    ~GstVideoFileWriter() override
    {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(bus_);
        gst_object_unref(source_);
        gst_object_unref(pipeline_);
    }

    bool append(SharedImage frame) override
    {
        // A missing frame or one of the wrong size spoils the whole file, not just this call,
        // since finish() will then refuse too.
        if (failed_ || !frame || frame->width != width_ || frame->height != height_ ||
            frame->pixels.size() != static_cast<std::size_t>(width_) * height_) {
            failed_ = true;
            return false;
        }
        if (!waitUntilReady())
            return fail();
        const gsize bytes = frame->pixels.size() * sizeof(std::uint32_t);
        // The buffer lends the frame's own pixels, read only, and keeps the
        // frame alive until the converter is done with it: a 1600 × 900
        // frame is 5.8 MB, too much to copy and fault in at every frame.
        // 0xAARRGGBB words are B, G, R, A in memory: GStreamer's BGRA.
        auto* pixels = const_cast<std::uint32_t*>(frame->pixels.data());
        // The move leaves `frame` empty, so the byte count and pixel address had to be read first.
        // The address stays valid because only the shared pointer moves, not the image.
        auto* held = new SharedImage(std::move(frame));
        GstBuffer* buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, pixels, bytes, 0, bytes, held,
                                                        [](gpointer data) { delete static_cast<SharedImage*>(data); });
        if (!buffer) {
            delete held;
            return fail();
        }
        // Each time is computed from the frame's index rather than by adding up durations, so
        // rounding does not build up. At 30 frames a second one duration is 33,333,333 ns; thirty
        // of them make 999,999,990, but frame 30 is stamped exactly 1,000,000,000.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(written_, GST_SECOND, framesPerSecond_);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(1, GST_SECOND, framesPerSecond_);
        // The push takes ownership of the buffer whatever it returns, so there is nothing to
        // release on failure.
        if (gst_app_src_push_buffer(GST_APP_SRC(source_), buffer) != GST_FLOW_OK)
            return fail();
        ++written_;
        return true;
    }

    bool finish() override
    {
        // A file without frames counts as a failure. The end-of-stream signal is what makes the
        // muxer write its index.
        if (failed_ || written_ == 0 || gst_app_src_end_of_stream(GST_APP_SRC(source_)) != GST_FLOW_OK)
            return fail();
        // The end-of-stream message reaches the bus only once the file sink has received
        // everything. No message at all means the time ran out.
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus_, finishTimeout, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (message)
            gst_message_unref(message);
        // Stopping the pipeline closes the file before the caller hears the result.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        return done || fail();
    }

private:
    bool fail()
    {
        failed_ = true;
        return false;
    }

    // Does not wait: it only looks for an error that has already been posted, and removes it from
    // the bus.
    bool pipelineFailed()
    {
        GstMessage* error = gst_bus_pop_filtered(bus_, GST_MESSAGE_ERROR);
        if (!error)
            return false;
        gst_message_unref(error);
        return true;
    }

    // Waits while the source holds as many frames as it may, at most the
    // readiness timeout; false when the pipeline failed or the time ran out.
    bool waitUntilReady()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(readinessTimeout);
        const guint64 limit = gst_app_src_get_max_bytes(GST_APP_SRC(source_));
        while (true) {
            // Errors are looked for before the level, so a broken pipeline is noticed at once
            // instead of after the full timeout.
            if (pipelineFailed())
                return false;
            if (gst_app_src_get_current_level_bytes(GST_APP_SRC(source_)) < limit)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(readinessPoll);
        }
    }

    GstElement* pipeline_;
    GstElement* source_;
    GstBus* bus_;
    int width_;
    int height_;
    int framesPerSecond_;
    guint64 written_ = 0;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<VideoFileWriter> GstVideoFileEncoder::create(const std::filesystem::path& file, int width, int height,
                                                             int framesPerSecond)
{
    // Both sides must be even, as 4:2:0 video keeps one colour sample for each 2 × 2 block of
    // pixels; 1601 × 900 is refused.
    if (!gst::initialise() || width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 || framesPerSecond < 1)
        return nullptr;
    GstElement* pipeline = gst::launch("appsrc name=frames ! videoconvert ! x264enc speed-preset=veryfast ! mp4mux"
                                       " ! filesink name=file");
    if (!pipeline)
        return nullptr;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(sink, "location", file.c_str(), nullptr);
    gst_object_unref(sink);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION,
                                        framesPerSecond, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    // The source does not block when full, because append() does the waiting itself with a time
    // limit. At 1600 × 900 the limit is 5,760,000 bytes times 4, or 23,040,000: with three frames
    // queued another is let in, with four append() waits.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "block", FALSE, "max-bytes",
                 static_cast<guint64>(width) * height * 4 * queuedFrames, nullptr);
    gst_caps_unref(caps);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(source);
        gst_object_unref(pipeline);
        return nullptr;
    }
    // The writer now owns both references and will stop the pipeline when destroyed.
    return std::make_unique<GstVideoFileWriter>(pipeline, source, width, height, framesPerSecond);
}

} // namespace platform
