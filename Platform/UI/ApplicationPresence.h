// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/Menu.h"

#include <vector>

namespace platform {

enum class ActivationPolicy {
    regular,   // the application's windows are listed in the taskbar
    accessory, // present through its status items only: no taskbar entry
};

// How the application shows itself on the desktop. Main thread only.
class ApplicationPresence {
public:
    virtual ~ApplicationPresence() = default;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Brings the application's windows forward, whatever application is in
    // front now.
    virtual void activate() = 0;
    // The application's main menu: its menus' key equivalents work in every
    // window of the application while it is active.
    virtual void setMainMenu(std::vector<Menu> menus) = 0;
};

} // namespace platform
