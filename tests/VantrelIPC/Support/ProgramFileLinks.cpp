// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFileLinks.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::ipc::testing {

namespace fs = std::filesystem;

namespace {

// The build folder that holds `program`: the nearest folder above it with
// CMakeCache.txt.
std::optional<fs::path> buildFolderOf(const fs::path& program)
{
    std::error_code error;
    const fs::path real = fs::canonical(program, error);
    if (error)
        return std::nullopt;
    for (fs::path folder = real.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (fs::exists(folder / "CMakeCache.txt", error))
            return folder;
    }
    return std::nullopt;
}

// Which build of a program a file is: another link or rebuild of it has
// another inode, size or time.
std::optional<std::string> buildIdentity(const fs::path& program)
{
    struct stat status {};
    if (::stat(program.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino) + "-" + std::to_string(status.st_size)
         + "-" + std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

// Removes what is in `slot` but `current`: the shared copies of earlier
// builds of the program, and a copy that a test process ended in the middle
// of (only the holder of the slot's lock makes one).
void removeAllBut(const fs::path& folder, const std::string& slot, const fs::path& current)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (name.starts_with(slot + ".") && entry.path() != current && !name.ends_with(".lock"))
            fs::remove(entry.path(), ignored);
    }
}

// The build folder's one copy of this build of `program`, made when there
// is none yet; none when it cannot be had.
std::optional<fs::path> sharedCopyOf(const fs::path& program)
{
    const auto build = buildFolderOf(program);
    const auto identity = buildIdentity(program);
    if (!build || !identity)
        return std::nullopt;
    const fs::path folder = *build / "test-programs";
    std::error_code error;
    const fs::path relative = fs::relative(fs::canonical(program, error), *build, error);
    if (error)
        return std::nullopt;
    // Programs of one name in two folders of the build keep apart.
    const std::string slot =
        program.filename().string() + "-" + std::to_string(std::hash<std::string>{}(relative.parent_path().string()));
    const fs::path shared = folder / (slot + "." + *identity);
    if (fs::exists(shared, error))
        return shared;

    // One test process makes it while the others that start at once wait,
    // rather than each copying the program.
    fs::create_directories(folder, error);
    const int lock = ::open((folder / (slot + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0)
        return std::nullopt;
    const auto unlock = [lock] { ::close(lock); };
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (fs::exists(shared, error)) {
        unlock();
        return shared;
    }
    const fs::path partial = folder / (slot + ".partial");
    std::error_code copyError;
    fs::copy_file(program, partial, fs::copy_options::overwrite_existing, copyError);
    // A program the build relinked meanwhile may have been copied half old,
    // half new.
    const bool whole = !copyError && buildIdentity(program) == identity && ::chmod(partial.c_str(), 0755) == 0;
    if (whole)
        fs::rename(partial, shared, copyError);
    removeAllBut(folder, slot, shared);
    unlock();
    if (!whole || copyError)
        return std::nullopt;
    return shared;
}

} // namespace

void copyProgramFile(const fs::path& program, const fs::path& target)
{
    fs::copy_file(program, target, fs::copy_options::overwrite_existing);
    ::chmod(target.c_str(), 0755);
}

void linkProgramFile(const fs::path& program, const fs::path& target)
{
    if (const auto shared = sharedCopyOf(program)) {
        std::error_code ignored;
        fs::remove(target, ignored);
        if (::link(shared->c_str(), target.c_str()) == 0)
            return;
    }
    copyProgramFile(program, target);
}

} // namespace vantrel::ipc::testing
