// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSessionCheck.h"

namespace platform {

// Answers what the test scripted; a full X11 desktop unless changed.
class SimDesktopSessionCheck final : public DesktopSessionCheck {
public:
    DesktopSessionFacts check() const override
    {
        ++checks;
        return facts;
    }

    DesktopSessionFacts facts{true, true, true, true, true};
    mutable int checks = 0;
};

} // namespace platform
