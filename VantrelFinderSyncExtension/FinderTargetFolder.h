// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace vantrel::finder_extension {

// The folder a paste, a new text file or a new folder goes into, worked out
// from what the file manager shows right now: the item it targets (the
// folder whose background was clicked) when there is one, else the first
// selected item. A folder stands for itself; any other item, or one that no
// longer exists, for the folder that holds it. Nothing when the file manager
// reports neither.
std::optional<std::filesystem::path> finderTargetFolder(const std::optional<std::filesystem::path>& targeted,
                                                        const std::vector<std::filesystem::path>& selection,
                                                        const platform::FileManager& files);

} // namespace vantrel::finder_extension
