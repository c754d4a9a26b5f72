#include "VantrelCore/Finder/FinderMoveBatch.h"

#include "VantrelCore/Finder/FinderItemPaths.h"

#include <exception>
#include <system_error>
#include <utility>

namespace vantrel::core {

namespace {

// The copy holds the same tree: same kinds of items under the same names,
// files with the same bytes, links with the same targets.
bool sameTree(const platform::FileManager& files, const std::filesystem::path& original,
              const std::filesystem::path& copy)
{
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pending{{original, copy}};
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
        case platform::FileType::directory: {
            const auto fromEntries = files.contentsOfDirectory(from);
            const auto toEntries = files.contentsOfDirectory(to);
            if (fromEntries.size() != toEntries.size())
                return false;
            for (std::size_t index = 0; index < fromEntries.size(); ++index) {
                if (fromEntries[index].filename() != toEntries[index].filename())
                    return false;
                pending.emplace_back(fromEntries[index], toEntries[index]);
            }
            break;
        }
        case platform::FileType::other: break;
        }
    }
    return true;
}

void copyAcrossFileSystems(const FinderMoveOperation& operation, platform::FileManager& files)
{
    // copyItem refuses an existing target and leaves nothing behind when it
    // fails, so whatever is at the destination afterwards is our copy.
    files.copyItem(operation.source, operation.destination);
    bool verified = false;
    try {
        verified = sameTree(files, operation.source, operation.destination);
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
    files.removeItem(operation.source);
}

} // namespace

void moveFinderItem(const FinderMoveOperation& operation, platform::FileManager& files)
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
        copyAcrossFileSystems(operation, files);
    }
}

FinderMoveBatchResult performFinderMoveBatch(const std::vector<FinderMoveOperation>& operations,
                                             platform::FileManager& files)
{
    FinderMoveBatchResult result;
    for (const auto& operation : operations) {
        try {
            moveFinderItem(operation, files);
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
