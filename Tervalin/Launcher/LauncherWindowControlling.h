// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayReconfiguration.h"

#include <optional>

namespace tervalin::app {

// The start launcher's window as the application's coordinator drives it.
// The launcher holds the settings model weakly. Main queue only.
class LauncherWindowControlling {
public:
    virtual ~LauncherWindowControlling() = default;

    virtual bool isShown() const = 0;
    // Shows the launcher on `screen`, or with none on the screen under the
    // pointer, and posts launcherShownNotification within the process.
    virtual void present(std::optional<platform::DisplayID> screen) = 0;
    virtual void dismiss(bool animated) = 0;
    // Hides the launcher and gives the focus back to the application that
    // was active before it opened, unless that is this one or it has quit.
    virtual void dismissAndReactivate() = 0;
    // Whether the panel has been built.
    virtual bool hasPanel() const = 0;
    // Builds the panel, places it on the screen under the pointer and lays
    // it out without showing it, so that the first opening finds it ready.
    virtual void prewarmPanel() = 0;
};

} // namespace tervalin::app
