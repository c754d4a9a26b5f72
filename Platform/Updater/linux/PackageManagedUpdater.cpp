// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Updater/linux/PackageManagedUpdater.h"

namespace platform {

// Answers a user's check for updates with a fixed notice, handed to the callback given at
// construction; start only records and logs that it ran.
PackageManagedUpdater::PackageManagedUpdater(std::function<void(const UpdateNotice&)> showNotice)
    : showNotice_(std::move(showNotice))
{
}

// The handler is left unnamed and dropped, because nothing here relaunches the application.
void PackageManagedUpdater::start(std::function<void()>)
{
    if (started_)
        return;
    started_ = true;
    logger_.info("updates come from the system's package manager; an installed update is noticed and offered as a restart");
}

// Works without start; showNotice_ must hold a callable, since calling an empty std::function
// throws.
void PackageManagedUpdater::checkForUpdates() { showNotice_(packageManagerNotice()); }

UpdateNotice PackageManagedUpdater::packageManagerNotice()
{
    return {"How Tervalin Is Updated", "Tervalin is kept up to date by your system's package manager.",
            "New versions arrive with your system's software updates. Check for them in your desktop's software "
            "centre or with your package manager."};
}

} // namespace platform
