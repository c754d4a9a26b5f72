// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

namespace vantrel::core {

// The log handle of every role, one subsystem per program. Programs take
// theirs from here and never build their own, so a program's lines can always
// be found by its subsystem. Each handle is made on first use, once per
// process, and lives until the process ends.
class VantrelLogger {
public:
    VantrelLogger() = delete;

    static const platform::Logger& app();         // com.caldremon.tervalin.app / app
    static const platform::Logger& inputAgent();  // com.caldremon.tervalin.input-agent / agent
    static const platform::Logger& windowAgent(); // com.caldremon.tervalin.window-agent / agent
    static const platform::Logger& core();        // com.caldremon.tervalin.core / core
    static const platform::Logger& permissions(); // com.caldremon.tervalin.permissions / permissions
    static const platform::Logger& ipc();         // com.caldremon.tervalin.ipc / ipc
    static const platform::Logger& finderSync();  // com.caldremon.tervalin.finder-sync / extension
};

} // namespace vantrel::core
