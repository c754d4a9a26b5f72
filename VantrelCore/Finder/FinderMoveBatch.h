// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Finder/FinderMoveOperation.h"

#include <vector>

namespace vantrel::core {

// Moves one item and never replaces anything at the destination: a name
// taken since planning fails the move (EEXIST) and loses nothing. Across file
// systems the item is copied (with its mode, times, extended attributes and,
// where it may be given, its owner) and the copy compared with the original;
// then each file of the original that is still as it was copied is removed,
// and each folder once it is empty, so that whatever was put into the
// original meanwhile stays there. What stayed, and what a copy could not
// keep (its owner, its access list), goes into `notes`. A folder is never
// moved into itself or below itself (EINVAL). Throws platform::FileError.
void moveFinderItem(const FinderMoveOperation& operation, platform::FileManager& files,
                    std::vector<std::string>& notes);
void moveFinderItem(const FinderMoveOperation& operation, platform::FileManager& files);

// Carries out every move in order, going on past failures, and reports each
// move that happened and each that did not with the platform's message.
FinderMoveBatchResult performFinderMoveBatch(const std::vector<FinderMoveOperation>& operations,
                                             platform::FileManager& files);

// The same moves, stopping at the first failure, which is thrown; moves made
// before it stay made.
void performFinderMove(const std::vector<FinderMoveOperation>& operations, platform::FileManager& files);

} // namespace vantrel::core
