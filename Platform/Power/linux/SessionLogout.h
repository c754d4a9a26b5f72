// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Power/Power.h"

#include <gio/gio.h>

namespace platform {

// Asks the desktop's session manager on the session bus to log the user
// out without its confirmation dialog, as its own menu's Log Out does once
// confirmed: applications are asked to quit and may still save or object.
// The first session manager that runs is asked.
PowerResult logOutThroughSessionManager(GDBusConnection* sessionBus, Duration limit);

} // namespace platform
