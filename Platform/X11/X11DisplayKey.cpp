// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11DisplayKey.h"

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

namespace platform {

namespace {

// Longer keys are cut to a digest, so that a socket's path stays short
// enough to bind.
constexpr std::size_t longestDisplayKey = 48;

std::string digest(std::string_view text)
{
    // FNV-1a: the same name gives the same digest in every build, so that
    // an older and a newer program find each other.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4)
        hex += digits[(hash >> shift) & 0xf];
    return hex;
}

} // namespace

std::optional<std::string> x11DisplayKey(std::string_view display)
{
    if (display.empty())
        return std::nullopt;
    const std::string name(display);
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    if (xcb_parse_display(name.c_str(), &host, &number, &screen) == 0)
        return std::nullopt;
    std::string hostName = host != nullptr ? host : "";
    std::free(host);
    if (hostName == "unix")
        hostName.clear();
    std::string key;
    for (const char c : hostName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '-' || c == '_';
        key += plain ? c : '_';
    }
    key += ":" + std::to_string(number);
    if (key.size() > longestDisplayKey)
        return digest(key);
    return key;
}

} // namespace platform
