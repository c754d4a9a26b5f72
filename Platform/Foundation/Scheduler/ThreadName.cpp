// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/ThreadName.h"

#include <pthread.h>

namespace platform {

namespace {

// Linux's limit, without the terminating zero.
constexpr std::size_t longestName = 15;

// Cuts text to at most 15 bytes. text[length] is the first byte left out; while it is a UTF-8
// continuation byte, the cut moves back. With 14 ASCII bytes and a two-byte character, byte 15 is
// a continuation, so 14 bytes remain.
std::string_view firstBytes(std::string_view text)
{
    if (text.size() <= longestName)
        return text;
    std::size_t length = longestName;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace

std::string threadNameFor(std::string_view label)
{
    if (label.size() <= longestName)
        return std::string(label);
    // The tail after a dot, as long as it fits.
    std::string_view best;
    // Going left, tails only grow, so the first one that is too long ends the search. The dot > 0
    // test keeps dot - 1 from wrapping round.
    for (std::size_t dot = label.rfind('.'); dot != std::string_view::npos && dot > 0; dot = label.rfind('.', dot - 1)) {
        const std::string_view tail = label.substr(dot + 1);
        if (tail.size() > longestName)
            break;
        best = tail;
    }
    if (!best.empty())
        return std::string(best);
    const std::size_t lastDot = label.rfind('.');
    return std::string(firstBytes(lastDot == std::string_view::npos ? label : label.substr(lastDot + 1)));
}

void nameCurrentThread(std::string_view label)
{
    pthread_setname_np(pthread_self(), threadNameFor(label).c_str());
}

} // namespace platform
