// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/LogRecord.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Turns a log record into one line of text: UTC time with milliseconds, level, subsystem and
// category, then the message. formatLogLine appends the pieces in that order to a single string.
// Only the message passes through appendEscaped; subsystem and category are copied as they are,
// and the signpost is not written.
void appendTimestamp(std::string& line, WallTime time)
{
    const auto sinceEpoch = time.time_since_epoch();
    // Floor keeps the remainder at 0 to 999 ms even before 1970: -0.25 s splits into -1 s and 750
    // ms.
    auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - wholeSeconds);
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm parts {};
    ::gmtime_r(&seconds, &parts);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(milliseconds.count()));
    line += text;
}

void appendEscaped(std::string& line, std::string_view message)
{
    for (const char character : message) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and get escaped as control
        // characters.
        const auto byte = static_cast<unsigned char>(character);
        if (character == '\n') {
            line += "\\n";
        } else if (character == '\r') {
            line += "\\r";
        } else if ((byte < 0x20 && character != '\t') || byte == 0x7f) {
            char escaped[8];
            // Byte 0x1b becomes the four characters \x1b, which fit the buffer with their
            // terminator.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += character;
        }
    }
}

} // namespace

std::string formatLogLine(const LogRecord& record)
{
    std::string line;
    line.reserve(64 + record.subsystem.size() + record.category.size() + record.message.size());
    appendTimestamp(line, record.time);
    line += ' ';
    line += toString(record.level);
    line += " [";
    line += record.subsystem;
    line += ':';
    line += record.category;
    line += "] ";
    appendEscaped(line, record.message);
    return line;
}

} // namespace platform
