// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <string>

// Path questions shared by move planning and the moves themselves.
namespace vantrel::core::finder_paths {

// Lexically normal, without a trailing slash (except for the root), so that
// "/a/b/" and "/a/./b" name the item b.
std::filesystem::path normalized(const std::filesystem::path& path);

// Anything at all is at the path, a dangling symbolic link included.
bool anythingAt(const platform::FileManager& files, const std::filesystem::path& path);

// Where the item itself lives with its folder's symbolic links resolved; the
// last component is kept as it is, so a link names the link, not its target.
// The lexical form when the folder cannot be resolved.
std::filesystem::path resolvedLocation(const platform::FileManager& files, const std::filesystem::path& path);

// A folder's path with every link resolved; the lexical form when it cannot
// be resolved.
std::filesystem::path resolvedFolder(const platform::FileManager& files, const std::filesystem::path& path);

// The first path in `folder` at which nothing is: `base` then `base 2`,
// `base 3` and so on, each followed by `suffix` (an extension with its dot,
// or nothing).
std::filesystem::path firstFreeNumberedPath(const std::filesystem::path& folder, const std::string& base,
                                            const std::string& suffix, const platform::FileManager& files);

// `inner` is `outer` or lies below it, compared component by component.
bool isAtOrBelow(const std::filesystem::path& inner, const std::filesystem::path& outer);

} // namespace vantrel::core::finder_paths
