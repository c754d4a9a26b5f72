// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/gstreamer/StopThreadRefusal.h"

#ifdef TERVALIN_TEST_HOOKS
#include <cerrno>
#include <cstdlib>
#include <system_error>
#endif

namespace platform::gst {

#ifdef TERVALIN_TEST_HOOKS

// Reads the limit afresh at each call and compares it with the caller's count: with a limit of 2,
// the calls with 0 and 1 return and the call with 2 throws.
void refuseStopThreadWhereTestsAsk(std::size_t started)
{
    const char* allowed = std::getenv("TERVALIN_TEST_RECORDING_STOP_THREADS");
    if (allowed == nullptr)
        return;
    char* end = nullptr;
    const unsigned long limit = std::strtoul(allowed, &end, 10);
    // An empty value, or one with text after the digits such as "3x", sets no limit.
    if (end == allowed || *end != '\0')
        return;
    if (started >= limit)
        throw std::system_error(EAGAIN, std::generic_category(), "Could not start a thread to end a stream");
}

#else

void refuseStopThreadWhereTestsAsk(std::size_t) {}

#endif

} // namespace platform::gst
