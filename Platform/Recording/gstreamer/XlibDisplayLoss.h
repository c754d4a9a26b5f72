// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The screen capture (ximagesrc) reads the display through Xlib, whose answer
// to a lost display is exit() on the capture's own thread, with every other
// thread of the program still at work and a recording's file unfinished.
// From the first call on (later calls do nothing) that thread is parked
// instead: the program hears of the loss its own way (its toolkit's
// connection breaks too), ends the recording without it and ends. Should
// nothing end the program within ten seconds, the parked thread does.
void parkThreadsThatLoseTheDisplay();

} // namespace platform
