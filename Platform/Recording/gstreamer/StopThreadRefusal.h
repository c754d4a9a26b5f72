// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace platform::gst {

// A recording's stop passes each stream's end on from a thread of its own,
// which a system that has no thread left refuses. End-to-end tests make it
// refuse them the same on every machine: TERVALIN_TEST_RECORDING_STOP_THREADS
// names how many threads a stop may start, and before each further one this
// throws std::system_error (EAGAIN), as std::thread does then. `started` is
// how many the stop has started so far. Only a test build reads it;
// elsewhere this does nothing.
void refuseStopThreadWhereTestsAsk(std::size_t started);

} // namespace platform::gst
