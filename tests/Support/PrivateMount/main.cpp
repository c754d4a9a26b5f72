// private-mount: runs a program that sees a folder with another folder's
// entries laid over it, while every other process keeps seeing the machine
// as it is: a mount namespace of its own with a read-only overlay there.
// Needs root (or CAP_SYS_ADMIN). It is how a test puts a module into a
// program's system folder, even one that does not exist yet, without
// touching the system.
//
//   private-mount <layer> <folder> <program> [arguments...]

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
        std::fprintf(stderr, "usage: private-mount <layer> <folder> <program> [arguments...]\n");
        return 2;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        std::fprintf(stderr, "private-mount: unshare: %s\n", std::strerror(errno));
        return 1;
    }
    // Nothing mounted from here on reaches the rest of the machine.
    const std::string layers = std::string("lowerdir=") + argv[1] + ":" + argv[2];
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("overlay", argv[2], "overlay", MS_RDONLY, layers.c_str()) != 0) {
        std::fprintf(stderr, "private-mount: mount: %s\n", std::strerror(errno));
        return 1;
    }
    ::execvp(argv[3], argv + 3);
    std::fprintf(stderr, "private-mount: %s: %s\n", argv[3], std::strerror(errno));
    return 127;
}
