// byte-recorder: run inside a terminal emulator, it puts the terminal into
// raw mode and appends every byte the terminal sends it to a log, one byte a
// line in two hexadecimal digits ("03" for Control-C), after a first line
// "ready" once the terminal is raw. It ends when its input ends.
//
//     byte-recorder <log>

#include <cstdio>

#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: byte-recorder <log>\n");
        return 2;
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
