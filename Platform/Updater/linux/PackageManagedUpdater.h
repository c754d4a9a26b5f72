// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Updater/Updater.h"

#include <functional>
#include <string>

namespace platform {

// What the updater tells the user in its window.
struct UpdateNotice {
    std::string title;
    std::string message;
    std::string details;

    friend bool operator==(const UpdateNotice&, const UpdateNotice&) = default;
};

// On Linux the system's package manager installs and updates the program,
// so the updater never downloads anything and never relaunches the
// application; a check the user asks for says so in the updater's window,
// which `showNotice` puts on screen.
class PackageManagedUpdater final : public Updater {
public:
    explicit PackageManagedUpdater(std::function<void(const UpdateNotice&)> showNotice);

    void start(std::function<void()> willRelaunch) override;
    void checkForUpdates() override;

    static UpdateNotice packageManagerNotice();

private:
    const std::function<void(const UpdateNotice&)> showNotice_;
    const Logger logger_{"com.caldremon.tervalin.platform", "updater"};
    bool started_ = false;
};

} // namespace platform
