// SPDX-License-Identifier: GPL-3.0-or-later
// byte-recorder: run inside a terminal emulator, it puts the terminal into
// raw mode and appends every byte the terminal sends it to a log, one byte a
// line in two hexadecimal digits ("03" for Control-C), after a first line
// "ready" once the terminal is raw. It ends when its input ends.
//
//     byte-recorder <log> [<shown-first>]
//
// With a second file it first writes that file to the terminal, as a
// program's output scrolled through afterwards, and says "ready" only once
// the terminal has taken all of it: no output comes after a scroll then,
// to take the terminal back to its end.

#include <cstdio>

#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: byte-recorder <log> [<shown-first>]\n");
        return 2;
    }
    if (argc == 3) {
        if (std::FILE* shown = std::fopen(argv[2], "r")) {
            char chunk[4096];
            std::size_t got = 0;
            while ((got = std::fread(chunk, 1, sizeof chunk, shown)) > 0)
                std::fwrite(chunk, 1, got, stdout);
            std::fclose(shown);
            std::fflush(stdout);
        }
    }
    std::FILE* log = std::fopen(argv[1], "a");
    if (log == nullptr) {
        std::perror("byte-recorder: cannot open the log");
        return 1;
    }
    termios raw{};
    if (::tcgetattr(STDIN_FILENO, &raw) != 0) {
        std::perror("byte-recorder: not a terminal");
        return 1;
    }
    // Raw: Control-C, Control-Z and the rest reach us as bytes instead of
    // signals, as they reach a program that reads the keyboard itself.
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (argc == 3) {
        // The terminal answers where its cursor is once it has read
        // everything written before the question; the answer ends in "R".
        std::fputs("\033[6n", stdout);
        std::fflush(stdout);
        unsigned char answer = 0;
        while (::read(STDIN_FILENO, &answer, 1) == 1 && answer != 'R') {
        }
    }
    std::fprintf(log, "ready\n");
    std::fflush(log);
    unsigned char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1) {
        std::fprintf(log, "%02x\n", byte);
        std::fflush(log);
    }
    std::fclose(log);
    return 0;
}
