// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppInstallation.h"
#include "X11Session.h"

namespace tervalin::app::testing {

// Starts the installation's application on the session with its user
// interface on the session's accessibility bus, where a test finds its
// parts as a screen reader does (the session is made with
// `accessibilityBus`). `extra` goes over the session's environment.
vantrel::ipc::testing::ChildProcess& startOnAccessibilityBus(AppInstallation& installation,
                                                             const tervalin::testing::X11Session& session,
                                                             const tervalin::testing::X11Session::Environment& extra = {});

} // namespace tervalin::app::testing
