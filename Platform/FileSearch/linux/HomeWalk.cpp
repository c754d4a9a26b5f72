// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/HomeWalk.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <deque>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// How many entries pass between two looks at the clock.
constexpr unsigned clockStride = 128;

// closedir also closes the descriptor the stream was made from, so run must not close the one it
// gets from dirfd.
struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// Decides only whether a folder is entered: its own name is still matched and visited. The name
// must not be empty, which holds for the names readdir gives.
bool isExcludedFolder(std::string_view name) { return name.front() == '.' || name == "node_modules"; }

Directory openFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    DIR* directory = ::fdopendir(descriptor);
    // fdopendir takes over the descriptor only when it succeeds, so a failure has to close it
    // here.
    if (directory == nullptr)
        ::close(descriptor);
    return Directory(directory);
}

} // namespace

bool HomeWalk::run(const std::function<bool(const fs::path& item)>& visit) const
{
    struct stat homeStatus {};
    // A home that is missing or is not a folder counts as walked through, with no visits.
    if (::stat(home.c_str(), &homeStatus) != 0 || !S_ISDIR(homeStatus.st_mode))
        return true;
    const std::string folded = foldCase(query);
    unsigned sinceClock = 0;
    auto timeIsUp = [&] {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))
            return true;
        // The flag is read for each entry, the clock for every 128th. The count runs on from
        // folder to folder.
        if (++sinceClock < clockStride)
            return false;
        sinceClock = 0;
        return Clock::now() >= deadline;
    };

    std::deque<fs::path> folders{home};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.front());
        folders.pop_front();
        // Empty folders never reach timeIsUp, so a long run of them is stopped here.
        if (Clock::now() >= deadline || (cancelled != nullptr && cancelled->load()))
            return false;
        const Directory directory = openFolder(folder);
        if (!directory)
            continue;
        const int descriptor = ::dirfd(directory.get());
        while (const dirent* entry = ::readdir(directory.get())) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (timeIsUp())
                return false;
            // A name that is not text cannot be shown, nor any path below it.
            if (!isValidUtf8(name))
                continue;
            const fs::path item = folder / name;
            if (foldCase(name).find(folded) != std::string::npos && !visit(item))
                return false;

            unsigned char type = entry->d_type;
            struct stat status {};
            // Plain files need no status call. A folder that may be entered needs one for its
            // device number, and an unknown type needs one to learn whether it is a folder.
            const bool needStatus = type == DT_UNKNOWN || (type == DT_DIR && !isExcludedFolder(name));
            if (needStatus) {
                if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                // A link of unknown type is judged by its own status, so it becomes DT_REG and is
                // not entered.
                type = S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR && !isExcludedFolder(name) && status.st_dev == homeStatus.st_dev)
                folders.push_back(item);
        }
    }
    return true;
}

} // namespace platform
