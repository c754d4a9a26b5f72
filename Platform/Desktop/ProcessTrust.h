// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The privacy grants that decide whether this process may watch and steer
// the user's input: Accessibility (control the computer; needed to make an
// event tap) and Input Monitoring (listen to the keyboard). The user grants
// both in the system's settings; a program can only check and ask. Every
// member may be called from any thread.
class ProcessTrust {
public:
    virtual ~ProcessTrust() = default;

    virtual bool isAccessibilityTrusted() const = 0;
    // Like isAccessibilityTrusted, and when the process is not trusted the
    // system shows its prompt, which leads the user to the setting. The
    // answer is the state at the time of asking, not the user's later choice.
    virtual bool promptForAccessibilityTrust() = 0;

    virtual bool preflightListenEventAccess() const = 0;
    // Asks the system for Input Monitoring; when it is missing the system
    // shows its request. Returns whether it is granted at the time of asking.
    virtual bool requestListenEventAccess() = 0;
};

} // namespace platform
