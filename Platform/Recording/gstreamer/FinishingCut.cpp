// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/FinishingCut.h"

#ifdef TERVALIN_TEST_HOOKS
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <signal.h>
#include <unistd.h>
#endif

namespace platform::gst {

#ifdef TERVALIN_TEST_HOOKS

namespace {

enum class CutAt { setAside, widened, halfIndex };

// Follows what the muxer writes where, as the file sink will write it: a
// byte segment places the next write, each buffer follows the one before.
// The finishing begins with a write into the first index's type; the next
// write widens the first data box, the one after is the final index.
struct FinishingCut {
    CutAt at = CutAt::setAside;
    std::uint64_t position = 0;
    std::optional<std::uint64_t> firstIndex;
    int finishingWrites = 0;
    bool endNow = false;
};

GstPadProbeReturn followWrites(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* cut = static_cast<FinishingCut*>(data);
    // What the moment asked for has reached the file: the program ends
    // before anything more does.
    if (cut->endNow)
        ::kill(::getpid(), SIGKILL);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(event, &segment);
            if (segment->format == GST_FORMAT_BYTES)
                cut->position = segment->start;
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const std::uint64_t at = cut->position;
    cut->position += gst_buffer_get_size(buffer);
    if (!cut->firstIndex) {
        char header[8] = {};
        if (gst_buffer_extract(buffer, 0, header, sizeof header) == sizeof header
            && std::string_view(header + 4, 4) == "moov")
            cut->firstIndex = at;
        return GST_PAD_PROBE_OK;
    }
    if (cut->finishingWrites == 0 && at != *cut->firstIndex + 4)
        return GST_PAD_PROBE_OK;
    switch (++cut->finishingWrites) {
    case 1:
        cut->endNow = cut->at == CutAt::setAside;
        break;
    case 2:
        cut->endNow = cut->at == CutAt::widened;
        break;
    case 3:
        if (cut->at == CutAt::halfIndex) {
            GstBuffer* half = gst_buffer_make_writable(buffer);
            gst_buffer_resize(half, 0, static_cast<gssize>(gst_buffer_get_size(half) / 2));
            GST_PAD_PROBE_INFO_DATA(info) = half;
            cut->endNow = true;
        }
        break;
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

void cutFinishingWhereTestsAsk(GstElement* fileSink)
{
    const char* moment = std::getenv("TERVALIN_TEST_RECORDING_CUT");
    if (moment == nullptr)
        return;
    std::optional<CutAt> at;
    if (std::strcmp(moment, "set-aside") == 0)
        at = CutAt::setAside;
    else if (std::strcmp(moment, "widened") == 0)
        at = CutAt::widened;
    else if (std::strcmp(moment, "half-index") == 0)
        at = CutAt::halfIndex;
    if (!at)
        return;
    auto* cut = new FinishingCut;
    cut->at = *at;
    GstPad* input = gst_element_get_static_pad(fileSink, "sink");
    gst_pad_add_probe(input,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      followWrites, cut, [](gpointer data) { delete static_cast<FinishingCut*>(data); });
    gst_object_unref(input);
}

#else

void cutFinishingWhereTestsAsk(GstElement*) {}

#endif

} // namespace platform::gst
