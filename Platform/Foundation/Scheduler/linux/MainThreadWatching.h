// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/MainThreadWatch.h"

#include <string_view>

namespace platform {

class Logger;

// The environment variable through which the end-to-end tests ask every
// program of a session to append its stall lines to one file as well; only
// a test build (TERVALIN_TEST_HOOKS) reads it.
inline constexpr std::string_view mainThreadStallFileVariable = "TERVALIN_MAIN_THREAD_STALLS";

// Watches the calling thread, the program's main thread, for the rest of
// the process: each stall is logged as an error through `logger` and, when
// the variable above names a file, appended to it as
// "<subsystem>: <the line>". Returns the watch, for the toolkit's hooks.
MainThreadWatch& watchMainThread(const Logger& logger, MainThreadWatch::EventNames eventNames = {});

} // namespace platform
