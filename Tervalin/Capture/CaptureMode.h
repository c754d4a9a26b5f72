// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// What the capture-and-record window runs: a recording of the screen or a
// timed capture. One declaration for the coordinator and the recorder.
enum class CaptureMode { video, timelapse };

} // namespace tervalin::app
