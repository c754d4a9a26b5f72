// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ProcessTrust.h"

#include <string>

namespace platform {

// On X11 nothing asks the user: a client may watch and steer input when the
// display offers XInput 2.2 (to watch) and XTest (to post). Both grants are
// that answer, read once from the display; there is no prompt to show.
class X11ProcessTrust final : public ProcessTrust {
public:
    // Asks the display (empty: DISPLAY); a display that does not answer
    // grants nothing.
    explicit X11ProcessTrust(const std::string& displayName);

    bool isAccessibilityTrusted() const override { return granted_; }
    bool promptForAccessibilityTrust() override { return granted_; }
    bool preflightListenEventAccess() const override { return granted_; }
    bool requestListenEventAccess() override { return granted_; }

private:
    bool granted_ = false;
};

} // namespace platform
