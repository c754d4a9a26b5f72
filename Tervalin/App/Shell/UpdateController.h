// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Updater/Updater.h"

namespace tervalin::app {

class VantrelRuntime;

// The application's side of its software updater: started once at launch,
// the user's own check passed on, and both agents taken down before a
// relaunch into a new version, so that the new version registers its own.
class UpdateController {
public:
    UpdateController(platform::Updater& updater, VantrelRuntime& runtime);

    void checkForUpdates() { updater_.checkForUpdates(); }

private:
    platform::Updater& updater_;
};

} // namespace tervalin::app
