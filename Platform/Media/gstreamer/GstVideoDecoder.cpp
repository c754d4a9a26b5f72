// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/gstreamer/GstVideoDecoder.h"

#include "Platform/Capture/PixelBuffer.h"
#include "Platform/Recording/gstreamer/GstPipelineParts.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// The size frames are handed over at, set from the video track's own size
// when the demuxer announces it, before any frame is decoded: no second
// pipeline has to look at the file first. Written on the streaming thread,
// read once the pipeline has prerolled.
struct Sizing {
    // open() takes its own reference to this element and drops it on its success path as well as
    // in its failure path.
    GstElement* size = nullptr;
    int maxSide = 0;
    std::mutex mutex;
    // These hold the track's own size, not the scaled one. They stay zero until a usable video pad
    // has appeared, and open() treats zero as failure.
    int width = 0;
    int height = 0;
};

// Runs for each pad the demuxer adds. A pad without current caps, with caps of another kind, or
// with no positive size is passed over, so an audio track leaves the sizing untouched. The caps
// filter is set here, before frames reach it, which lets the scaler work at the final size from
// the first frame on.
void videoPadAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto& sizing = *static_cast<Sizing*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return;
    const GstStructure* track = gst_caps_get_structure(caps, 0);
    int width = 0;
    int height = 0;
    const bool video = g_str_has_prefix(gst_structure_get_name(track), "video/")
                       && gst_structure_get_int(track, "width", &width) && gst_structure_get_int(track, "height", &height)
                       && width > 0 && height > 0;
    gst_caps_unref(caps);
    if (!video)
        return;
    // Capping the scale at 1 means a picture is never enlarged. With maxSide 960, a 1920 × 1080
    // track gets scale 0.5 and becomes 960 × 540, while 640 × 360 stays as it is. The floor of 1
    // below protects very thin pictures: 4000 × 1 with maxSide 100 would otherwise round to a
    // height of 0.
    const double scale = std::min(1.0, static_cast<double>(sizing.maxSide) / std::max(width, height));
    const int scaledWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    GstCaps* wanted = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT,
                                          scaledWidth, "height", G_TYPE_INT, scaledHeight, "pixel-aspect-ratio",
                                          GST_TYPE_FRACTION, 1, 1, nullptr);
    // The filter keeps its own reference to the caps, so the one made here is given back straight
    // after.
    g_object_set(sizing.size, "caps", wanted, nullptr);
    gst_caps_unref(wanted);
    const std::lock_guard lock(sizing.mutex);
    sizing.width = width;
    sizing.height = height;
}

// Owns the references to the prerolled pipeline and its sink that open() passes on. Each
// nextFrame() pulls one sample and copies it into an image, so the sample's buffer can return to
// GStreamer at once.
class GstFrameReader final : public VideoFrameReader {
public:
    GstFrameReader(GstElement* pipeline, GstElement* sink, double duration)
        : pipeline_(pipeline), sink_(sink), duration_(duration)
    {
    }
    ~GstFrameReader() override
    {
        // An element has to be in the NULL state before its last reference goes; this also stops
        // the streaming threads.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(sink_);
        gst_object_unref(pipeline_);
    }

    double duration() const override { return duration_; }
    bool failed() const override { return failed_; }

    std::optional<VideoFrame> nextFrame() override
    {
        // Both flags are final: after the end or a failure, later calls return nothing without
        // touching the sink again.
        if (failed_ || ended_)
            return std::nullopt;
        // Waits at most ten seconds. An empty result means either the end of the stream or a
        // timeout, and only the sink's end-of-stream state tells them apart. A stream can also end
        // because an element failed, so a clean end requires that no error waits on the bus.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 10 * GST_SECOND);
        if (!sample) {
            ended_ = true;
            failed_ = !gst_app_sink_is_eos(GST_APP_SINK(sink_)) || pipelineError();
            return std::nullopt;
        }
        auto frame = convert(sample);
        gst_sample_unref(sample);
        if (!frame)
            failed_ = true;
        return frame;
    }

private:
    // Takes the message off the bus, so a second call would not report the same error again.
    bool pipelineError() const
    {
        GstBus* bus = gst_element_get_bus(pipeline_);
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (!message)
            return false;
        gst_message_unref(message);
        return true;
    }

    static std::optional<VideoFrame> convert(GstSample* sample)
    {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
            return std::nullopt;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return std::nullopt;
        auto image = std::make_shared<CapturedImage>();
        image->width = GST_VIDEO_INFO_WIDTH(&info);
        image->height = GST_VIDEO_INFO_HEIGHT(&info);
        image->pixels = pixelRoom(static_cast<std::size_t>(image->width) * image->height);
        // Rows may be padded, so each row starts at a multiple of the stride but only the width's
        // worth of words is copied from it.
        const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        // Checked before any row is read: a stride of 400 bytes and 50 rows need 20,000 mapped
        // bytes. A short buffer skips the loop, yet is still unmapped before the function returns.
        const bool fits = map.size >= static_cast<std::size_t>(stride) * image->height;
        // BGRA bytes are 0xAARRGGBB words on a little-endian machine; the
        // picture is opaque, so premultiplying changes nothing. Appended a
        // row at a time, the pixels are written once.
        for (int row = 0; fits && row < image->height; ++row) {
            const auto* words = reinterpret_cast<const std::uint32_t*>(map.data + static_cast<std::size_t>(row) * stride);
            image->pixels.insert(image->pixels.end(), words, words + image->width);
        }
        gst_buffer_unmap(buffer, &map);
        if (!fits)
            return std::nullopt;
        // Timestamps need not start at zero. In a plain segment that starts at 2 s with stream
        // time 0, a timestamp of 2.5 s becomes 0.5 s. A missing timestamp, or one outside the
        // segment, ends up as 0.
        const GstSegment* segment = gst_sample_get_segment(sample);
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        const guint64 streamTime =
            segment && GST_CLOCK_TIME_IS_VALID(pts) ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts) : pts;
        const double seconds = GST_CLOCK_TIME_IS_VALID(streamTime) ? static_cast<double>(streamTime) / GST_SECOND : 0;
        return VideoFrame{seconds, std::move(image)};
    }

    GstElement* pipeline_;
    GstElement* sink_;
    double duration_;
    bool failed_ = false;
    bool ended_ = false;
};

} // namespace

std::unique_ptr<VideoFrameReader> GstVideoDecoder::open(const std::filesystem::path& file, int maxSide)
{
    if (!gst::initialise() || maxSide < 1)
        return nullptr;
    // Decoding, and scaling with converting, each on threads of their own
    // (the queue between them), the second in one pass on as many threads
    // as there are cores.
    GstElement* pipeline = gst::launch("filesrc name=file ! qtdemux name=demux demux.video_0 ! queue ! decodebin"
                                       " ! queue max-size-buffers=4 ! videoconvertscale n-threads=0"
                                       " ! capsfilter name=size ! appsink name=frames sync=false max-buffers=4");
    if (!pipeline)
        return nullptr;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(source, "location", file.c_str(), nullptr);
    gst_object_unref(source);
    auto sizing = std::make_unique<Sizing>();
    sizing->size = gst_bin_get_by_name(GST_BIN(pipeline), "size");
    sizing->maxSide = maxSide;
    GstElement* demux = gst_bin_get_by_name(GST_BIN(pipeline), "demux");
    // Connected before the pipeline starts, because the demuxer adds its pads while it reads the
    // file's headers.
    g_signal_connect(demux, "pad-added", G_CALLBACK(videoPadAdded), sizing.get());
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    // Stopping the pipeline comes first: its threads may still call the handler, which points into
    // the sizing that is destroyed when open() returns.
    const auto failed = [&] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(sink);
        gst_object_unref(demux);
        gst_object_unref(sizing->size);
        gst_object_unref(pipeline);
        return nullptr;
    };
    // Prerolled, the first frame has been decoded at the size the track
    // set, and the demuxer knows how long the video is.
    gint64 duration = 0;
    // Starting is usually asynchronous, so the second call waits up to ten seconds for it to
    // complete. A timeout is not SUCCESS and therefore counts as a failure.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE
        || gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND) != GST_STATE_CHANGE_SUCCESS
        || !gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) || duration <= 0)
        return failed();
    {
        const std::lock_guard lock(sizing->mutex);
        if (sizing->width < 1 || sizing->height < 1)
            return failed();
    }
    // The handler goes before the size it fills in.
    g_signal_handlers_disconnect_by_data(demux, sizing.get());
    gst_object_unref(demux);
    gst_object_unref(sizing->size);
    // The reader takes over the remaining references, pipeline and sink. The duration goes from
    // nanoseconds to seconds: 2,500,000,000 becomes 2.5.
    return std::make_unique<GstFrameReader>(pipeline, sink, static_cast<double>(duration) / GST_SECOND);
}

} // namespace platform
