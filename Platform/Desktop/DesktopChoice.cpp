// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/DesktopChoice.h"

#include <cstdlib>

namespace platform {

// A release build acts on the X session whatever its environment says: the
// variable would put both agents on the demo desktop and turn the keyboard
// guard off.
bool demoDesktopRequested()
{
#ifdef TERVALIN_TEST_HOOKS
    const char* choice = std::getenv("TERVALIN_DESKTOP");
    return choice != nullptr && std::string_view(choice) == "sim";
#else
    return false;
#endif
}

NoDisplayError::NoDisplayError(std::string_view cause)
    : std::runtime_error("no X display answers (" + std::string(cause)
                         + "); it works only in an X11 session, and its unit starts it again once the session "
                           "exports DISPLAY")
{
}

} // namespace platform
