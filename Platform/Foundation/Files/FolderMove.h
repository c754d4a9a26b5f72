// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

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
};

struct FolderMoveOutcome {
    enum class Result { nothingToMove, moved, failed };
    Result result = Result::nothingToMove;
    // The items written into place, and those left as they were because
    // something was there already.
    std::vector<std::filesystem::path> placed;
    std::vector<std::filesystem::path> kept;
    // Why the move failed, or (after a move) why the earlier folder could
    // not be removed to the end.
    std::string problem;
};

// Moves the items of `move.source` whole or not at all. Each item is copied
// into a temporary sibling of its destination, synced and renamed into place
// (the destination's missing folders are made private to the user); a folder
// whose destination exists is merged item by item, and a file already at its
// destination is kept as it is. Once everything is in place, `move.removed`
// is renamed aside in one step, so that no program ever finds it half
// removed, and then removed. When a step before that fails, what this move
// placed and the folders it made are removed again and the earlier folder
// stays as it was. A folder left aside by an interrupted removal is removed
// first. Never throws.
FolderMoveOutcome moveFolder(FileManager& files, const FolderMove& move);

} // namespace platform
