// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleApplication.h"

namespace tervalin::app::testing {

vantrel::ipc::testing::ChildProcess& startOnAccessibilityBus(AppInstallation& installation,
                                                             const tervalin::testing::X11Session& session,
                                                             const tervalin::testing::X11Session::Environment& extra)
{
    // `extra` first: what it sets stays.
    tervalin::testing::X11Session::Environment environment = extra;
    environment.merge(session.environment());
    // Qt's bridge otherwise waits for a screen reader to say it runs.
    environment.emplace("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return installation.startApplication(environment);
}

} // namespace tervalin::app::testing
