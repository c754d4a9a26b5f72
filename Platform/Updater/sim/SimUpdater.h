// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Updater/Updater.h"

namespace platform {

// An updater for tests: it counts the user's checks and relaunches when the
// test says so, calling the will-relaunch handler the way the real updater
// would just before it replaces the application.
class SimUpdater final : public Updater {
public:
    void start(std::function<void()> willRelaunch) override;
    void checkForUpdates() override { ++checks_; }

    bool isStarted() const { return started_; }
    int checkCount() const { return checks_; }
    // Runs the will-relaunch handler; false, with nothing run, when the
    // updater was never started.
    bool relaunchIntoNewVersion();

private:
    bool started_ = false;
    int checks_ = 0;
    std::function<void()> willRelaunch_;
};

} // namespace platform
