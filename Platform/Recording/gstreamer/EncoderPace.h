// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gst/gst.h>

namespace platform::gst {

// End-to-end tests give the recording the encoder of a machine far slower
// than theirs, the same on every machine: TERVALIN_TEST_RECORDING_ENCODER_PACE
// names the milliseconds each frame is held before the encoder takes it
// (or until the pipeline goes down), so that the frames captured pile up
// ahead of it and a stop has all of them still to encode, or, held longer
// than the test lasts, the encoder takes none. Only a test build reads it;
// elsewhere this does nothing. `encoder` is the recording's encoder, before
// anything else watches what it takes.
void paceEncoderWhereTestsAsk(GstElement* encoder);

} // namespace platform::gst
