// SPDX-License-Identifier: GPL-3.0-or-later
// private-mount: runs a program that sees a folder other than every other
// process does, in a mount namespace of its own. Needs root (or
// CAP_SYS_ADMIN).
//
//   private-mount <layer> <folder> <program> [arguments...]
//     The folder with another folder's entries laid over it, read-only (an
//     overlay): how a test puts a module into a program's system folder,
//     even one that does not exist yet, without touching the system.
//   private-mount --tmpfs <folder> <program> [arguments...]
//     A fresh, empty file system of its own at the folder (a tmpfs): how a
//     test has a second disk, for what crosses file systems.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: private-mount <layer> <folder> <program> [arguments...]\n"
                             "       private-mount --tmpfs <folder> <program> [arguments...]\n");
        return 2;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "private-mount: unshare: %s\n", std::strerror(errno));
        return 1;
    }
    // Nothing mounted from here on reaches the rest of the machine.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "private-mount: mount: %s\n", std::strerror(errno));
        return 1;
    }
    const bool tmpfs = std::strcmp(argv[1], "--tmpfs") == 0;
    const std::string layers = std::string("lowerdir=") + argv[1] + ":" + argv[2];
    const int mounted = tmpfs ? ::mount("tmpfs", argv[2], "tmpfs", 0, "mode=0755")
                              : ::mount("overlay", argv[2], "overlay", MS_RDONLY, layers.c_str());
    if (mounted != 0) {
        std::fprintf(stderr, "private-mount: mount: %s\n", std::strerror(errno));
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::fprintf(stderr, "private-mount: %s: %s\n", argv[3], std::strerror(errno));
    return 127;
}
