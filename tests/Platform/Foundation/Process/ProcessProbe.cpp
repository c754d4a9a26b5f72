// SPDX-License-Identifier: GPL-3.0-or-later
// A small program the process-runner tests start, so each behaviour of a
// child (echoing its arguments, ignoring SIGTERM, flooding its output, ...)
// is available without relying on shell tricks.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <dirent.h>
#include <unistd.h>

namespace {

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            std::_Exit(120);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

[[noreturn]] void waitForever()
{
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    const std::string_view mode = argv[1];

    if (mode == "args") { // each argument followed by a NUL byte
        for (int i = 2; i < argc; ++i)
            writeAll(1, std::string_view(argv[i], std::strlen(argv[i]) + 1));
        return 0;
    }
    if (mode == "cat") {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(0, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0)
                writeAll(1, std::string_view(buffer, static_cast<std::size_t>(got)));
        return 0;
    }
    if (mode == "exit" && argc == 3) {
        writeAll(1, "out");
        writeAll(2, "err");
        return std::atoi(argv[2]);
    }
    if (mode == "signal" && argc == 3) {
        ::raise(std::atoi(argv[2]));
        return 0;
    }
    if (mode == "flood" && argc == 3) {
        const std::string block(4096, 'x');
        for (long left = std::atol(argv[2]); left > 0; left -= static_cast<long>(block.size()))
            writeAll(1, std::string_view(block).substr(0, static_cast<std::size_t>(std::min<long>(left, 4096))));
        return 0;
    }
    if (mode == "ignore-term") {
        std::signal(SIGTERM, SIG_IGN);
        waitForever();
    }
    if (mode == "wait")
        waitForever();
    if (mode == "own-session") { // leaves the process group it was started in
        ::setsid();
        waitForever();
    }
    if (mode == "close-input-then-exit") {
        ::close(0);
        writeAll(1, "closed");
        return 0;
    }
    if (mode == "leave-descendant") { // a grandchild keeps standard output open; its pid on standard error
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::alarm(60);
            waitForever();
        }
        writeAll(1, "parent done");
        writeAll(2, std::to_string(grandchild));
        return 0;
    }
    if (mode == "fds") { // open descriptors other than the listing's own
        DIR* directory = ::opendir("/proc/self/fd");
        if (directory == nullptr)
            return 2;
        std::string listed;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == ".." || std::atoi(entry->d_name) == ::dirfd(directory))
                continue;
            listed += std::string(name) + " ";
        }
        ::closedir(directory);
        writeAll(1, listed);
        return 0;
    }
    if (mode == "cwd") {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) == nullptr)
            return 2;
        writeAll(1, buffer);
        return 0;
    }
    return 64;
}
