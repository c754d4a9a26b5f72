// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace platform {

// Runs `work` for every index below `count`, on the calling thread and on
// free threads of Qt's global pool at once; returns when all are done. An
// index is taken by whichever thread comes first, so the calling thread
// alone finishes the work when the pool has no thread to spare or its
// threads start late: never slower than the caller doing it all.
void forEachAtOnce(int count, const std::function<void(int)>& work);

} // namespace platform
