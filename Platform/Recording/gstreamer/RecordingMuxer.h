// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

#include <filesystem>

namespace platform::gst {

// The end of a recording's pipeline: the MP4 muxer and the file it writes.
struct RecordingMuxer {
    GstElement* muxer = nullptr;
    GstElement* file = nullptr;
};

// Adds the muxer, linked to a file sink writing `output`, to `pipeline`,
// set as every recording writes its file (see RecordingLayout.h): a
// fragment every half second, so that a kill costs about the last second,
// each handed to the file at once, and at the end a plain MP4 with one
// index, as every player and editor opens it. BuildError when an element
// is missing.
RecordingMuxer addRecordingMuxer(GstElement* pipeline, const std::filesystem::path& output);

} // namespace platform::gst
