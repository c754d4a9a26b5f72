// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/sim/SimSystemCounters.h"

namespace platform {

// Counts the call in kindReads, then answers a copy of the kinds set.
std::map<std::string, InterfaceKind> SimSystemCounters::interfaceKinds()
{
    ++kindReads;
    return kinds;
}

} // namespace platform
