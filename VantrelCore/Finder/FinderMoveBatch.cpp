// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMoveBatch.h"

#include "VantrelCore/Finder/FinderItemPaths.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace vantrel::core {

namespace {

namespace fs = std::filesystem;

bool isDirectory(const platform::FileAttributes& attributes)
{
    return attributes.type == platform::FileType::directory;
}

fs::path below(const fs::path& root, const fs::path& relative) { return relative.empty() ? root : root / relative; }

// Whether anything is there, a dangling link too.
bool present(const platform::FileManager& files, const fs::path& path)
{
    try {
        files.attributes(path);
        return true;
    } catch (const platform::FileError&) {
        return false;
    }
}

// The items of a tree, by their paths below it, folders before what they hold.
std::vector<fs::path> treeItems(const platform::FileManager& files, const fs::path& root)
{
    std::vector<fs::path> items{fs::path()};
    for (std::size_t next = 0; next < items.size(); ++next) {
        const fs::path folder = below(root, items[next]);
        if (!isDirectory(files.attributes(folder)))
            continue;
        for (const auto& entry : files.contentsOfDirectory(folder))
            items.push_back(items[next] / entry.filename());
    }
    return items;
}

// Every item of the copy has its original, of the same kind: files with the
// same bytes, links with the same targets; and every item the original held
// before the copy began is in the copy, unless it left the original too.
// The original may hold more, put there while it was copied: that stays
// where it is.
bool copyMatches(const platform::FileManager& files, const fs::path& original, const fs::path& copy,
                 const std::vector<fs::path>& before)
{
    for (const fs::path& item : before) {
        if (!present(files, below(copy, item)) && present(files, below(original, item)))
            return false;
    }
    std::vector<std::pair<fs::path, fs::path>> pending{{original, copy}};
    while (!pending.empty()) {
        auto [from, to] = std::move(pending.back());
        pending.pop_back();
        const platform::FileAttributes a = files.attributes(from);
        const platform::FileAttributes b = files.attributes(to);
        if (a.type != b.type)
            return false;
        switch (a.type) {
        case platform::FileType::regular:
        case platform::FileType::symbolicLink:
            if (!files.contentsEqual(from, to))
                return false;
            break;
        case platform::FileType::directory:
            for (const auto& entry : files.contentsOfDirectory(to))
                pending.emplace_back(from / entry.filename(), entry);
            break;
        case platform::FileType::other: break;
        }
    }
    return true;
}

// What the copy could not keep of its original, in words for the user.
void noteWhatWasNotKept(const platform::FileManager& files, const fs::path& original, const fs::path& copy,
                        const platform::FileAttributes& before, std::vector<std::string>& notes)
{
    const platform::FileAttributes after = files.attributes(copy);
    if (after.owner != before.owner)
        notes.push_back(copy.string() + " now belongs to you instead of user " + std::to_string(before.owner));
    std::vector<std::string> lost;
    const std::vector<std::string> kept = files.extendedAttributeNames(copy);
    for (const std::string& name : files.extendedAttributeNames(original))
        if (!std::binary_search(kept.begin(), kept.end(), name))
            lost.push_back(name.starts_with("system.posix_acl") ? "its access list" : "its attribute " + name);
    if (!lost.empty()) {
        std::string text = copy.string() + " could not keep ";
        for (std::size_t index = 0; index < lost.size(); ++index)
            text += (index == 0 ? "" : ", ") + lost[index];
        notes.push_back(text + " on the other disk");
    }
}

// Takes away of the original what the copy holds, item by item: a file
// only while it is as it was copied (a file written to since stays), a
// folder only once it is empty (one that was added to stays, with what was
// added).
void removeWhatWasCopied(platform::FileManager& files, const fs::path& original, const fs::path& copy,
                         std::vector<std::string>& notes)
{
    const platform::FileAttributes before = files.attributes(original);
    noteWhatWasNotKept(files, original, copy, before, notes);
    if (isDirectory(before)) {
        for (const auto& entry : files.contentsOfDirectory(copy))
            removeWhatWasCopied(files, original / entry.filename(), entry, notes);
        try {
            files.removeEmptyDirectory(original);
        } catch (const platform::FileError& error) {
            if (error.code() != std::errc::directory_not_empty)
                throw;
            notes.push_back(original.string() + " stays: items were put into it during the move");
        }
        return;
    }
    // A copied file keeps its original's size and time; a link its target.
    const platform::FileAttributes copied = files.attributes(copy);
    const bool unchanged = before.type == platform::FileType::symbolicLink
                               ? files.contentsEqual(original, copy)
                               : before.size == copied.size && before.modificationTime == copied.modificationTime;
    if (!unchanged) {
        notes.push_back(original.string() + " stays: it was changed during the move");
        return;
    }
    files.removeItem(original);
}

void copyAcrossFileSystems(const FinderMoveOperation& operation, platform::FileManager& files,
                           std::vector<std::string>& notes)
{
    const std::vector<fs::path> before = treeItems(files, operation.source);
    // copyItem refuses an existing target and leaves nothing behind when it
    // fails, so whatever is at the destination afterwards is our copy.
    files.copyItem(operation.source, operation.destination);
    bool verified = false;
    try {
        verified = copyMatches(files, operation.source, operation.destination, before);
    } catch (const platform::FileError&) {
        verified = false;
    }
    if (!verified) {
        try {
            files.removeItem(operation.destination);
        } catch (const platform::FileError&) {
            // The original is still in place; a stray copy is the lesser harm.
        }
        throw platform::FileError(std::make_error_code(std::errc::io_error), "verify copy", operation.source,
                                  operation.destination);
    }
    removeWhatWasCopied(files, operation.source, operation.destination, notes);
}

} // namespace

void moveFinderItem(const FinderMoveOperation& operation, platform::FileManager& files,
                    std::vector<std::string>& notes)
{
    const auto source = finder_paths::resolvedLocation(files, operation.source);
    const auto destination = finder_paths::resolvedLocation(files, operation.destination);
    if (finder_paths::isAtOrBelow(destination, source))
        throw platform::FileError(std::make_error_code(std::errc::invalid_argument), "move", operation.source,
                                  operation.destination);
    try {
        files.moveItem(operation.source, operation.destination);
    } catch (const platform::FileError& error) {
        if (error.code() != std::errc::cross_device_link)
            throw;
        copyAcrossFileSystems(operation, files, notes);
    }
}

void moveFinderItem(const FinderMoveOperation& operation, platform::FileManager& files)
{
    std::vector<std::string> notes;
    moveFinderItem(operation, files, notes);
}

FinderMoveBatchResult performFinderMoveBatch(const std::vector<FinderMoveOperation>& operations,
                                             platform::FileManager& files)
{
    FinderMoveBatchResult result;
    for (const auto& operation : operations) {
        try {
            moveFinderItem(operation, files, result.notes);
            result.moved.push_back(operation);
        } catch (const std::exception& error) {
            result.failures.push_back({operation, error.what()});
        }
    }
    return result;
}

void performFinderMove(const std::vector<FinderMoveOperation>& operations, platform::FileManager& files)
{
    for (const auto& operation : operations)
        moveFinderItem(operation, files);
}

} // namespace vantrel::core
