// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Recording/SmallDisk.h"

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

SmallDisk::SmallDisk(const std::filesystem::path& folder, std::size_t bytes)
{
    // Made before the fork: the child of a process with threads may only
    // make system calls.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    const std::string where = folder.string();
    int ready[2];
    int hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(hold, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        // Nothing mounted from here on reaches the rest of the machine.
        const char mounted = ::unshare(CLONE_NEWNS) == 0
                          && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                          && ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
        (void)!::write(ready[1], &mounted, 1);
        // Until the test lets go of the disk, or ends however it ends.
        char nothing = 0;
        (void)!::read(hold[0], &nothing, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char mounted = 0;
    if (child_ > 0 && ::read(ready[0], &mounted, 1) == 1 && mounted)
        mounted_ = true;
    ::close(ready[0]);
    path_ = std::filesystem::path("/proc") / std::to_string(child_) / "root" / folder.relative_path();
}

SmallDisk::~SmallDisk()
{
    ::close(hold_);
    if (child_ > 0)
        ::waitpid(child_, nullptr, 0);
}

bool SmallDisk::fill(const std::string& name) const
{
    const UniqueFd file(::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!file.isOpen())
        return false;
    const std::string piece(4096, 'f');
    for (;;) {
        // Down to a single byte, so that no part of a page is left.
        std::size_t size = piece.size();
        ssize_t written = 0;
        while ((written = ::write(file.get(), piece.data(), size)) < 0 && errno == ENOSPC && size > 1)
            size /= 2;
        if (written < 0)
            return errno == ENOSPC;
    }
}

} // namespace platform::testing
