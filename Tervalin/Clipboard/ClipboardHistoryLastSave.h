// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace platform {
class MainQueueLane;
}

namespace tervalin::app {

class ClipboardHistoryStore;

// The clipboard history's last save, for a program that ends at once because
// its display went away: what the history has not yet written is written,
// and the wait for it lasts at most `limit`. Meanwhile only what the writing
// takes runs on the main thread: the history's own work, which it puts on
// `lane`, the lane of the main queue that the history and its keeper of
// secrets were built on. The main queue's other work is the windows', and a
// window that runs the toolkit's events meets the lost display again, which
// ends the program before the history is written. Whether it was written in
// time. Main thread.
bool saveClipboardHistoryBeforeTheEnd(ClipboardHistoryStore& store, platform::MainQueueLane& lane,
                                      platform::Duration limit);

} // namespace tervalin::app
