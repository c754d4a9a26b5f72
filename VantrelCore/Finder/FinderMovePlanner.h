// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Finder/FinderCutSet.h"
#include "VantrelCore/Finder/FinderMoveOperation.h"
#include "VantrelCore/Finder/FinderMovePlanningError.h"

#include <filesystem>
#include <vector>

namespace vantrel::core {

// Plans one move per cut item into `destinationDirectory`, in cut-set order,
// each to a name that is free at planning time: the item's own name, else
// "<name> copy.<ext>", "<name> copy 2.<ext>", ... Throws
// FinderMovePlanningError at the first problem and plans nothing then. Only
// the file system is consulted, so two items with one name get one target;
// the second move then fails without replacing the first.
std::vector<FinderMoveOperation> finderMoveOperations(const FinderCutSet& cutSet,
                                                      const std::filesystem::path& destinationDirectory,
                                                      const platform::FileManager& files);

// The first name for `itemName` that nothing in `directory` holds yet.
std::filesystem::path freeTargetPath(const std::filesystem::path& directory, const std::filesystem::path& itemName,
                                     const platform::FileManager& files);

} // namespace vantrel::core
