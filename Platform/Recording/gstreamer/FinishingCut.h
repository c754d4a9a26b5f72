// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

namespace platform::gst {

// End-to-end tests end the program inside the muxer's finishing of its
// file, as a kill at logout or a power cut would, and check what the next
// start makes of the file: TERVALIN_TEST_RECORDING_CUT names the moment,
// "set-aside" (the first index renamed), "widened" (the first data box
// widened over the rest too) or "half-index" (half the final index
// written as well). Only a test build reads it; elsewhere this does
// nothing. `fileSink` is the recording's file sink.
void cutFinishingWhereTestsAsk(GstElement* fileSink);

} // namespace platform::gst
