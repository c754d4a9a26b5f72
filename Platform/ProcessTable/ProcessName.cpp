// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/ProcessName.h"

namespace platform {

// Turns raw process data into text for display, without keeping any state. For "gnome-terminal-"
// and "/usr/libexec/gnome-terminal-server" the base name starts with the 15 kernel bytes, so
// "gnome-terminal-server" is returned.
std::string processDisplayName(std::string_view kernelName, std::string_view firstArgument)
{
    const auto slash = firstArgument.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? firstArgument : firstArgument.substr(slash + 1);
    // Every string starts with an empty one, so without the first test an empty kernel name would
    // accept any argument.
    if (!kernelName.empty() && base.size() >= kernelName.size() && base.starts_with(kernelName))
        return std::string(base);
    return std::string(kernelName);
}

std::string_view processStateWord(char state)
{
    // Case matters: 'T' is stopped by a signal, 't' by a tracer. The returned views point to
    // literals and stay valid.
    switch (state) {
    case 'R':
        return "Running";
    case 'S':
    case 'D':
    case 'I':
        return "Sleeping";
    case 'T':
    case 't':
        return "Stopped";
    case 'Z':
        return "Zombie";
    default:
        return "—";
    }
}

} // namespace platform
