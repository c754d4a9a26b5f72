// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Notify/linux/NotifySocketName.h"

#include <cstdio>

namespace platform::notify_socket {

// Builds socket names from a hash, so a poster can find matching sockets by prefix alone.
std::uint64_t nameHash(std::string_view name)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char character : name) {
        // Where char is signed, bytes above 0x7F would otherwise sign-extend and change the hash.
        hash ^= static_cast<unsigned char>(character);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string prefixFor(std::string_view name)
{
    char text[24];
    // Zero padding keeps the prefix at 17 characters.
    std::snprintf(text, sizeof text, "%016llx.", static_cast<unsigned long long>(nameHash(name)));
    return text;
}

std::string fileName(std::string_view name, pid_t pid, std::uint64_t serial)
{
    return prefixFor(name) + std::to_string(pid) + "." + std::to_string(serial);
}

} // namespace platform::notify_socket
