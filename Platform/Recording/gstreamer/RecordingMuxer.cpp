// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/RecordingMuxer.h"

#include "Platform/Recording/gstreamer/GstPipelineParts.h"

namespace platform::gst {

namespace {

// How often the muxer adds what it has to the file, so that an end
// without a stop loses little.
constexpr unsigned fragmentMilliseconds = 500;

} // namespace

RecordingMuxer addRecordingMuxer(GstElement* pipeline, const std::filesystem::path& output)
{
    GstElement* muxer = addElement(pipeline, "mp4mux");
    // A crash or a kill costs about the last second: the muxer adds what
    // it has to the file as a fragment every half second, and at the end
    // turns the file into a plain MP4 with one index, as every player and
    // editor opens it. A power cut loses what the system had not yet
    // written out: the recording's queue syncs the file every 2 s
    // (HeldRecordingFile), so it costs at most a few seconds.
    g_object_set(muxer, "fragment-duration", guint(fragmentMilliseconds), nullptr);
    gst_util_set_object_arg(G_OBJECT(muxer), "fragment-mode", "first-moov-then-finalise");
    GstElement* file = addElement(pipeline, "filesink");
    g_object_set(file, "location", output.c_str(), nullptr);
    // Each fragment reaches the file as the muxer hands it over, not when
    // a 64 KB buffer fills: a quiet screen makes small fragments, which a
    // buffer would hold back for many seconds.
    gst_util_set_object_arg(G_OBJECT(file), "buffer-mode", "unbuffered");
    linkChain({muxer, file});
    return {muxer, file};
}

} // namespace platform::gst
