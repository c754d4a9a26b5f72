// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMovePlanner.h"

#include "VantrelCore/Finder/FinderItemPaths.h"

#include <string>

namespace vantrel::core {

std::filesystem::path freeTargetPath(const std::filesystem::path& directory, const std::filesystem::path& itemName,
                                     const platform::FileManager& files)
{
    const std::filesystem::path candidate = directory / itemName;
    if (!finder_paths::anythingAt(files, candidate))
        return candidate;
    // "archive.tar.gz" keeps ".gz" as its extension; ".profile" has none.
    return finder_paths::firstFreeNumberedPath(directory, itemName.stem().string() + " copy",
                                               itemName.extension().string(), files);
}

std::vector<FinderMoveOperation> finderMoveOperations(const FinderCutSet& cutSet,
                                                      const std::filesystem::path& destinationDirectory,
                                                      const platform::FileManager& files)
{
    using Kind = FinderMovePlanningError::Kind;
    if (cutSet.files.empty())
        throw FinderMovePlanningError(Kind::emptyCutSet, {});
    if (!files.fileExists(destinationDirectory) || !files.isDirectory(destinationDirectory))
        throw FinderMovePlanningError(Kind::destinationIsNotDirectory, destinationDirectory);

    const std::filesystem::path destination = finder_paths::normalized(destinationDirectory);
    const std::filesystem::path resolvedDestination = finder_paths::resolvedFolder(files, destination);
    std::vector<FinderMoveOperation> operations;
    operations.reserve(cutSet.files.size());
    for (const auto& file : cutSet.files) {
        if (!files.fileExists(file))
            throw FinderMovePlanningError(Kind::sourceMissing, file);
        const std::filesystem::path source = finder_paths::normalized(file);
        // Compared both as written and with links resolved, so a folder
        // reached through a link still counts as the items' own folder.
        const std::filesystem::path location = finder_paths::resolvedLocation(files, source);
        if (source.parent_path() == destination || location.parent_path() == resolvedDestination)
            throw FinderMovePlanningError(Kind::sourceAlreadyInDestination, file);
        if (finder_paths::isAtOrBelow(resolvedDestination, location))
            throw FinderMovePlanningError(Kind::destinationInsideSource, file);
        operations.push_back({source, freeTargetPath(destination, source.filename(), files)});
    }
    return operations;
}

} // namespace vantrel::core
