// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/EncoderPace.h"

#ifdef TERVALIN_TEST_HOOKS
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#endif

namespace platform::gst {

#ifdef TERVALIN_TEST_HOOKS

namespace {

// On the streaming thread that hands the encoder its frames: holding it
// holds back every frame behind this one, as a busy encoder does. A
// pipeline going down lets go of the frame at once.
GstPadProbeReturn holdFrame(GstPad* input, GstPadProbeInfo*, gpointer data)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(GPOINTER_TO_UINT(data));
    while (!GST_PAD_IS_FLUSHING(input) && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(10)));
    return GST_PAD_PROBE_OK;
}

} // namespace

void paceEncoderWhereTestsAsk(GstElement* encoder)
{
    const char* pace = std::getenv("TERVALIN_TEST_RECORDING_ENCODER_PACE");
    if (pace == nullptr)
        return;
    char* end = nullptr;
    const unsigned long milliseconds = std::strtoul(pace, &end, 10);
    if (end == pace || *end != '\0' || milliseconds == 0 || milliseconds > G_MAXUINT)
        return;
    GstPad* input = gst_element_get_static_pad(encoder, "sink");
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_BUFFER, holdFrame, GUINT_TO_POINTER(milliseconds), nullptr);
    gst_object_unref(input);
}

#else

void paceEncoderWhereTestsAsk(GstElement*) {}

#endif

} // namespace platform::gst
