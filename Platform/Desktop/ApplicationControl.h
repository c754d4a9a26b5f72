// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"

#include <sys/types.h>

namespace platform {

// Requests to a running application as a whole, by its process. Each
// returns whether the request reached an application that runs; what the
// application does with it is its own business (it may ask to save before
// it quits). Every member may be called from any thread.
class ApplicationControl {
public:
    virtual ~ApplicationControl() = default;

    // Brings the application to the front, with its frontmost window, and
    // shows it again when it was hidden.
    virtual bool activate(pid_t processIdentifier) = 0;
    // Hides all of its windows at once.
    virtual bool hide(pid_t processIdentifier) = 0;
    // Asks it to quit: the process the record was made of, and no other
    // that has its pid since (the record's start time).
    virtual bool terminate(const RunningApplication& application) = 0;
};

} // namespace platform
