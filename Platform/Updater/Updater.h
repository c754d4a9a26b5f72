// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace platform {

// The application's software updater. How it finds and installs new
// versions, and the windows it shows for that, are its own business; the
// application only starts it, passes on the user's own check, and hears when
// it is about to relaunch the application into a new version. Main thread.
class Updater {
public:
    virtual ~Updater() = default;

    // Starts the updater for the life of the process. `willRelaunch` runs
    // on the main thread just before a relaunch, which waits until it
    // returns. Only the first start counts.
    virtual void start(std::function<void()> willRelaunch) = 0;
    // A check the user asked for; the updater answers in its own window.
    virtual void checkForUpdates() = 0;
};

} // namespace platform
