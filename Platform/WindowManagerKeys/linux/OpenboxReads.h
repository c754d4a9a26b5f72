// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace platform {

// openbox's reading of its configuration file, as another program of the
// session sees it. openbox lets go of every chord when it begins to read and
// grabs those of the file near the end; a chord another program holds just
// then (as anything that asks the display who holds a chord does, for a
// round trip) stays without openbox, which never tries again by itself. So
// nothing of ours grabs a chord while openbox may be reading: it waits until
// openbox is quiet. Every member waits for openbox: never on a thread that
// must not wait.
class OpenboxReads {
public:
    virtual ~OpenboxReads() = default;

    // Asks openbox to read its file again; false when no openbox runs.
    virtual bool ask() = 0;
    // Waits until openbox has begun a reading since the last ask() and has
    // ended it; false when it has not within `limit` for each.
    virtual bool awaitRead(Duration limit) = 0;
    // Waits until openbox reads nothing: at once when no openbox runs; false
    // when it has not said so within `limit`.
    virtual bool awaitQuiet(Duration limit) = 0;
};

} // namespace platform
