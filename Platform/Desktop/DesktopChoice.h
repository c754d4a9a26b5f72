// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Which desktop a process acts on: the X session's, or, only when a test
// asks for it by name (TERVALIN_DESKTOP=sim), the built-in demo desktop.
// Only a test build (TERVALIN_TEST_HOOKS) reads the variable. Nothing else
// chooses the demo desktop, a missing display least of all.
bool demoDesktopRequested();

// An agent without an X display to act on: it ends with this, and the
// session's service manager starts it again once the session has one.
class NoDisplayError : public std::runtime_error {
public:
    // `cause`: why no display answered, in the X connection's words.
    explicit NoDisplayError(std::string_view cause);
};

} // namespace platform
