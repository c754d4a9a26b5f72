// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/XlibDisplayLoss.h"

#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/Foundation/Log/Logger.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <X11/Xlib.h>

namespace platform {

namespace {

// Replaces Xlib's I/O error handler with one that holds the calling thread in a sleep, because
// Xlib exits the process as soon as such a handler returns.
int parkOnDisplayLoss(Display* display)
{
    static const Logger log("com.caldremon.tervalin.platform", "recording");
    // DisplayString reads the name kept in the Display structure, so it needs no answer from the
    // lost server.
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    log.error(std::string("The screen capture lost the X display ") + (name != nullptr ? name : "") +
              "; its thread waits for the end");
    std::this_thread::sleep_for(std::chrono::seconds(10));
    log.error("Nothing ended the program after the display went away; ending");
    ProcessEnding::endNow(EXIT_FAILURE);
}

} // namespace

void parkThreadsThatLoseTheDisplay()
{
    static std::once_flag installed;
    // Xlib has one such handler for the whole process, and a later call does not put this one back
    // if other code has replaced it.
    std::call_once(installed, [] { XSetIOErrorHandler(parkOnDisplayLoss); });
}

} // namespace platform
