// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11DisplayKey.h"

#include <cstdint>
#include <cstdlib>

#include <strings.h>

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

// A display's name taken apart as xcb takes it: the host as written (empty
// for this machine's local socket) and the display number.
struct DisplayParts {
    std::string host;
    int number = 0;
};

std::optional<DisplayParts> displayParts(std::string_view display)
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
    return DisplayParts{std::move(hostName), number};
}

} // namespace

std::optional<std::string> x11DisplayKey(std::string_view display)
{
    const auto parts = displayParts(display);
    if (!parts)
        return std::nullopt;
    std::string key;
    for (const char c : parts->host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                        || c == '-' || c == '_';
        key += plain ? c : '_';
    }
    key += ":" + std::to_string(parts->number);
    if (key.size() > longestDisplayKey)
        return digest(key);
    return key;
}

bool isSameX11Display(std::string_view a, std::string_view b)
{
    const auto first = displayParts(a);
    const auto second = displayParts(b);
    return first && second && first->number == second->number && ::strcasecmp(first->host.c_str(), second->host.c_str()) == 0;
}

} // namespace platform
