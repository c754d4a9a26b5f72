// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/ClipboardChangeTracker.h"

namespace vantrel::core {

// Stores a differing count before returning true: starting from 5, the counts 7, 7, 3 give true,
// false, true.
bool ClipboardChangeTracker::shouldCapture(std::int64_t changeCount)
{
    if (changeCount == lastChangeCount_)
        return false;
    lastChangeCount_ = changeCount;
    return true;
}

} // namespace vantrel::core
