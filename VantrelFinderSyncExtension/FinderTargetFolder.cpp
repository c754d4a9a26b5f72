// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderTargetFolder.h"

namespace vantrel::finder_extension {

namespace {

// Picks the folder that paste and new-item actions work in: the targeted item wins over the
// selection, only the first selected item counts, and an item that is not a directory stands for
// its parent folder.
std::filesystem::path folderFor(const std::filesystem::path& item, const platform::FileManager& files)
{
    if (files.isDirectory(item))
        return item;
    return item.parent_path();
}

} // namespace

std::optional<std::filesystem::path> finderTargetFolder(const std::optional<std::filesystem::path>& targeted,
                                                        const std::vector<std::filesystem::path>& selection,
                                                        const platform::FileManager& files)
{
    // An empty path counts as no target, so the selection is tried next.
    if (targeted && !targeted->empty())
        return folderFor(*targeted, files);
    if (!selection.empty())
        return folderFor(selection.front(), files);
    return std::nullopt;
}

} // namespace vantrel::finder_extension
