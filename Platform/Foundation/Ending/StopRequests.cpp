// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Ending/StopRequests.h"

#include <csignal>
#include <utility>

namespace platform {

// Judges each signal by two flags that are never cleared here: SIGHUP, SIGTERM, SIGTERM gives
// stop, goOn, then endAtOnce.
StopRequests::Verdict StopRequests::take(int signalNumber)
{
    if (signalNumber == SIGTERM || signalNumber == SIGINT) {
        if (std::exchange(endRequestCame_, true))
            return Verdict::endAtOnce;
    }
    return std::exchange(stopping_, true) ? Verdict::goOn : Verdict::stop;
}

} // namespace platform
