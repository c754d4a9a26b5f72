// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/DesktopSessionCheck.h"

namespace platform {

// Turns the facts of a session into names for the user; an empty list means nothing is missing.
std::vector<std::string> missingDesktopPieces(const DesktopSessionFacts& facts)
{
    // With all five facts false the answer is this one entry, not five.
    if (!facts.x11Session)
        return {"an X11 session"};
    std::vector<std::string> missing;
    if (!facts.xinput22)
        missing.emplace_back("XInput 2.2");
    if (!facts.xtest)
        missing.emplace_back("XTest");
    if (!facts.ewmhWindowManager)
        missing.emplace_back("an EWMH window manager");
    if (!facts.composite)
        missing.emplace_back("Composite");
    return missing;
}

} // namespace platform
