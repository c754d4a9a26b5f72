// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One folder of an earlier version whose items move to where they now
// belong.
struct FolderMove {
    // The folder whose items move.
    std::filesystem::path source;
    // Where the item of `source` with this name goes.
    std::function<std::filesystem::path(const std::string& name)> destination;
    // What goes once every item is in place: `source`, or the folder that
    // holds it (with whatever else the earlier version kept there).
    std::filesystem::path removed;
    // When the move happens: it names the earlier copies kept beside the
    // items already in place.
    WallTime time = WallClock::now();
};

// An item that was in both places: the one in the new place stays in use,
// and the earlier version's is kept beside it.
struct KeptBeside {
    std::filesystem::path inUse;
    std::filesystem::path earlierCopy;

    friend bool operator==(const KeptBeside&, const KeptBeside&) = default;
};

struct FolderMoveOutcome {
    // `sameFolder`: the new place is the earlier folder under another name
    // (a file system that ignores case, a link), so its items are where they
    // belong already.
    enum class Result { nothingToMove, moved, sameFolder, failed };
    Result result = Result::nothingToMove;
    // The items written where nothing was, and those written beside an item
    // of the same name already in place.
    std::vector<std::filesystem::path> placed;
    std::vector<KeptBeside> keptBeside;
    // Why the move failed, or (after a move) why the earlier folder could
    // not be removed to the end.
    std::string problem;
};

// The name the earlier version's copy of `item` takes beside it:
// "<name>.earlier-<time>", the time in UTC ("20250131T142500Z").
std::filesystem::path earlierCopyName(const std::filesystem::path& item, WallTime time);

// Moves the items of `move.source` whole or not at all. Each item is copied
// into a temporary sibling of its destination, synced and renamed into place
// (the destination's missing folders are made private to the user); a folder
// whose destination exists is merged item by item, and where an item is in
// both places, the one in the new place is kept and the earlier one is
// copied beside it (earlierCopyName): nothing of either is ever deleted.
// Once everything is in place, `move.removed` is renamed aside in one step,
// so that no program ever finds it half removed, and then removed. When a
// step before that fails, what this move wrote and the folders it made are
// removed again and the earlier folder stays as it was. A destination inside
// the earlier folder (one folder under two names, told by device and inode)
// moves nothing. A folder left aside by an interrupted removal is removed
// first when every item in it is at its destination, and otherwise renamed
// back to be moved again. Never throws.
FolderMoveOutcome moveFolder(FileManager& files, const FolderMove& move);

} // namespace platform
