#include "Platform/Media/gstreamer/GstVideoDecoder.h"

#include "Platform/Recording/gstreamer/GstPipelineParts.h"

#include <gst/app/gstappsink.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct Facts {
    double duration = 0;
    int width = 0;
    int height = 0;
};

std::optional<Facts> discover(const std::filesystem::path& file)
{
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return std::nullopt;
    }
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    GstDiscovererInfo* info = uri ? gst_discoverer_discover_uri(discoverer, uri, &error) : nullptr;
    g_free(uri);
    g_clear_error(&error);
    std::optional<Facts> facts;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList* videos = gst_discoverer_info_get_video_streams(info);
        if (videos) {
            auto* video = GST_DISCOVERER_VIDEO_INFO(videos->data);
            facts = Facts{static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND,
                          static_cast<int>(gst_discoverer_video_info_get_width(video)),
                          static_cast<int>(gst_discoverer_video_info_get_height(video))};
        }
        gst_discoverer_stream_info_list_free(videos);
    }
    if (info)
        g_object_unref(info);
    g_object_unref(discoverer);
    if (facts && (facts->width < 1 || facts->height < 1))
        return std::nullopt;
    return facts;
}

class GstFrameReader final : public VideoFrameReader {
public:
    GstFrameReader(GstElement* pipeline, GstElement* sink, double duration)
        : pipeline_(pipeline), sink_(sink), duration_(duration)
    {
    }
    ~GstFrameReader() override
    {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(sink_);
        gst_object_unref(pipeline_);
    }

    double duration() const override { return duration_; }
    bool failed() const override { return failed_; }

    std::optional<VideoFrame> nextFrame() override
    {
        if (failed_ || ended_)
            return std::nullopt;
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
        image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
        const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        const bool fits = map.size >= static_cast<std::size_t>(stride) * image->height;
        // BGRA bytes are 0xAARRGGBB words on a little-endian machine; the
        // picture is opaque, so premultiplying changes nothing.
        for (int row = 0; fits && row < image->height; ++row)
            std::memcpy(image->pixels.data() + static_cast<std::size_t>(row) * image->width,
                        map.data + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(image->width) * 4);
        gst_buffer_unmap(buffer, &map);
        if (!fits)
            return std::nullopt;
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
    const auto facts = discover(file);
    if (!facts)
        return nullptr;
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(facts->width, facts->height));
    const int width = std::max(1, static_cast<int>(std::lround(facts->width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(facts->height * scale)));

    GstElement* pipeline = gst::launch("filesrc name=file ! qtdemux name=demux demux.video_0 ! queue ! decodebin"
                                       " ! videoconvert ! videoscale ! capsfilter name=size"
                                       " ! appsink name=frames sync=false max-buffers=4");
    if (!pipeline)
        return nullptr;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(source, "location", file.c_str(), nullptr);
    gst_object_unref(source);
    GstElement* size = gst_bin_get_by_name(GST_BIN(pipeline), "size");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1,
                                        nullptr);
    g_object_set(size, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_object_unref(size);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(sink);
        gst_object_unref(pipeline);
        return nullptr;
    }
    return std::make_unique<GstFrameReader>(pipeline, sink, facts->duration);
}

} // namespace platform
