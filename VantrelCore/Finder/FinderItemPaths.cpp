// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderItemPaths.h"

#include <algorithm>
#include <iterator>

namespace vantrel::core::finder_paths {

std::filesystem::path normalized(const std::filesystem::path& path)
{
    std::filesystem::path result = path.lexically_normal();
    if (!result.has_filename() && result != result.root_path())
        result = result.parent_path();
    return result;
}

bool anythingAt(const platform::FileManager& files, const std::filesystem::path& path)
{
    if (files.fileExists(path))
        return true;
    try {
        files.attributes(path);
        return true;
    } catch (const platform::FileError&) {
        return false;
    }
}

std::filesystem::path resolvedFolder(const platform::FileManager& files, const std::filesystem::path& path)
{
    try {
        return normalized(files.realpath(path));
    } catch (const platform::FileError&) {
        return normalized(path);
    }
}

std::filesystem::path resolvedLocation(const platform::FileManager& files, const std::filesystem::path& path)
{
    const std::filesystem::path item = normalized(path);
    if (!item.has_filename())
        return item;
    return resolvedFolder(files, item.parent_path()) / item.filename();
}

std::filesystem::path firstFreeNumberedPath(const std::filesystem::path& folder, const std::string& base,
                                            const std::string& suffix, const platform::FileManager& files)
{
    for (unsigned long n = 1;; ++n) {
        std::string name = base;
        if (n >= 2)
            name += " " + std::to_string(n);
        name += suffix;
        std::filesystem::path candidate = folder / name;
        if (!anythingAt(files, candidate))
            return candidate;
    }
}

bool isAtOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    const auto innerCount = std::distance(inner.begin(), inner.end());
    const auto outerCount = std::distance(outer.begin(), outer.end());
    return outerCount <= innerCount && std::equal(outer.begin(), outer.end(), inner.begin());
}

} // namespace vantrel::core::finder_paths
