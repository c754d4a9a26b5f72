// SPDX-License-Identifier: GPL-3.0-or-later
// child-count: runs a program and tells how many processes it left behind
// or started on the way: every descendant that outlives its parent comes to
// us (a child subreaper), so once the program has ended, every process it
// started, directly or not, is our child, ended or still running.
//
//   child-count <count file> <program> [arguments...]
//
// Writes the number to the count file and ends with the program's status.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Children of ours that still run, from /proc: the fourth field of stat.
int runningChildren()
{
    int count = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && std::to_string(parent) == self)
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: child-count <count file> <program> [arguments...]\n");
        return 2;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    pid_t program = -1;
    if (::posix_spawnp(&program, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("child-count: spawn");
        return 127;
    }
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // Ended ones first, then those still running.
    int count = 0;
    int ignored = 0;
    while (::waitpid(-1, &ignored, WNOHANG) > 0)
        ++count;
    count += runningChildren();
    std::ofstream(argv[1]) << count << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
