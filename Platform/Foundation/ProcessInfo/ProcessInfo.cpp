// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/ProcessInfo/ProcessInfo.h"

#include <fstream>
#include <sstream>

#include <sys/utsname.h>

namespace platform {

namespace {

// Describes the system from os-release text and uname. The file is read whole, with a missing one
// giving empty text, then scanned line by line for the display name, whose quotes are removed
// before the kernel release is joined on.
std::string readAll(const char* path)
{
    std::ifstream file(path);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// A value of os-release: bare, or in double or single quotes with
// backslash escapes.
std::string unquoted(std::string_view value)
{
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // An escaped character is taken literally, so "a\"b" in double quotes gives a"b. A
        // backslash right before the closing quote has nothing to escape and is kept.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

} // namespace

std::string operatingSystemVersionString(std::string_view osRelease, std::string_view kernelRelease)
{
    std::string name;
    while (!osRelease.empty()) {
        const auto end = osRelease.find('\n');
        const std::string_view line = osRelease.substr(0, end);
        // A last line without a newline consumes the rest, which ends the loop.
        osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
        // 12 is the length of the prefix; a later such line replaces an earlier one.
        if (line.starts_with("PRETTY_NAME="))
            name = unquoted(line.substr(12));
    }
    const std::string kernel = "Linux " + std::string(kernelRelease);
    return name.empty() ? kernel : name + ", " + kernel;
}

std::string operatingSystemVersionString()
{
    std::string release = readAll("/etc/os-release");
    if (release.empty())
        release = readAll("/usr/lib/os-release");
    struct utsname system {};
    ::uname(&system);
    return operatingSystemVersionString(release, system.release);
}

std::string processorArchitecture()
{
    struct utsname system {};
    if (::uname(&system) != 0)
        return "unknown";
    return system.machine;
}

} // namespace platform
