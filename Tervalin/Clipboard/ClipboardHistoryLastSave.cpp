// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryLastSave.h"

#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include "Platform/Foundation/Scheduler/MainQueueLane.h"

#include <memory>

namespace tervalin::app {

bool saveClipboardHistoryBeforeTheEnd(ClipboardHistoryStore& store, platform::MainQueueLane& lane,
                                      platform::Duration limit)
{
    // Shared: an answer that comes after the wait finds it still there.
    const auto saved = std::make_shared<bool>(false);
    store.saveNow([saved] { *saved = true; });
    return lane.runOwnWorkUntil([saved] { return *saved; }, limit);
}

} // namespace tervalin::app
