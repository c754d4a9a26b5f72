// private-mount: runs a program that sees one folder mounted over another,
// while every other process keeps seeing the machine as it is: a mount
// namespace of its own, with the folder bound there. Needs root (or
// CAP_SYS_ADMIN). It is how a test puts a module into a program's system
// folder without touching the system.
//
//   private-mount <folder> <over> <program> [arguments...]

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: private-mount <folder> <over> <program> [arguments...]\n");
        return 2;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "private-mount: unshare: %s\n", std::strerror(errno));
        return 1;
    }
    // Nothing mounted from here on reaches the rest of the machine.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(argv[1], argv[2], nullptr, MS_BIND, nullptr) != 0) {
        std::fprintf(stderr, "private-mount: mount: %s\n", std::strerror(errno));
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::fprintf(stderr, "private-mount: %s: %s\n", argv[3], std::strerror(errno));
    return 127;
}
