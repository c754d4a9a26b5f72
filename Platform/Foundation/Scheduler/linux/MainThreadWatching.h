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
// The variable through which a measurement asks for every piece of work
// over that many milliseconds in that file, not only those over the report
// limit: the start's longest task, say. Those under the limit go to the
// file alone, never to the log. Only a test build reads it.
inline constexpr std::string_view mainThreadReportMillisecondsVariable = "TERVALIN_TEST_MAIN_THREAD_REPORT_MS";

// Watches the calling thread, the program's main thread, for the rest of
// the process: each stall is logged as an error through `logger` and, when
// the variable above names a file, appended to it as
// "<subsystem>: <the line>". Returns the watch, for the toolkit's hooks.
MainThreadWatch& watchMainThread(const Logger& logger, MainThreadWatch::EventNames eventNames = {});

} // namespace platform
