// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

namespace vantrel::ipc {

// The agent IPC library's own log handle, subsystem
// "com.caldremon.tervalin.ipc", category "ipc": refused peers and broken
// connections are reported here, whichever program they happen in.
const platform::Logger& ipcLogger();

} // namespace vantrel::ipc
