// SPDX-License-Identifier: GPL-3.0-or-later
// argv-recorder: started the way a program under test is started, it
// records what it was given and how it began, in the folder that
// $TERVALIN_ARGV_RECORDS names, under its process id:
//
//     <pid>.status   a copy of its /proc/self/status (signal mask, ignored
//                    signals, parent, session) as it was at its start
//     <pid>.argv     its arguments after its own name, each ended by NUL
//
// Each appears whole (written aside, then renamed), the arguments last, so
// a test that sees them may read both. It ends at once; run in a terminal
// (`--terminal` as its first argument) it records whether its input is
// one, and stays until its input ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

bool writeWhole(const std::string& path, const std::string& content)
{
    const std::string aside = path + ".partial";
    {
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        file << content;
        if (!file)
            return false;
    }
    return std::rename(aside.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* folder = std::getenv("TERVALIN_ARGV_RECORDS");
    if (folder == nullptr || *folder == '\0') {
        std::fprintf(stderr, "argv-recorder: TERVALIN_ARGV_RECORDS names no folder\n");
        return 2;
    }
    std::ostringstream status;
    status << std::ifstream("/proc/self/status", std::ios::binary).rdbuf();
    const bool inTerminal = argc > 1 && std::strcmp(argv[1], "--terminal") == 0;
    std::string arguments;
    for (int index = 1; index < argc; ++index) {
        arguments += argv[index];
        arguments += '\0';
    }
    if (inTerminal) {
        arguments += ::isatty(STDIN_FILENO) == 1 ? "terminal" : "no terminal";
        arguments += '\0';
    }
    const std::string base = std::string(folder) + "/" + std::to_string(::getpid());
    if (!writeWhole(base + ".status", status.str()) || !writeWhole(base + ".argv", arguments)) {
        std::perror("argv-recorder: cannot write the records");
        return 1;
    }
    if (inTerminal) {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) == 1) {
        }
    }
    return 0;
}
