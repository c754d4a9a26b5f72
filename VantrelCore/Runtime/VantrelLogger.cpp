// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/VantrelLogger.h"

namespace vantrel::core {

// Each handle is made once, thread-safely, on first use and deliberately never
// destroyed: a thread may still log while the process exits.

const platform::Logger& VantrelLogger::app()
{
    // The static is only a pointer, so process exit runs no destructor on the logger behind it; a
    // static Logger object would be destroyed while other threads might still use it.
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.app", "app");
    return *logger;
}

// Shares the category "agent" with windowAgent(), so the subsystem is what tells the two agents'
// lines apart. The signpost log uses this subsystem too, under "performance".
const platform::Logger& VantrelLogger::inputAgent()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.input-agent", "agent");
    return *logger;
}

const platform::Logger& VantrelLogger::windowAgent()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.window-agent", "agent");
    return *logger;
}

const platform::Logger& VantrelLogger::core()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.core", "core");
    return *logger;
}

// Has its own subsystem, so a filter on exactly the one of app() leaves these lines out.
const platform::Logger& VantrelLogger::permissions()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.permissions", "permissions");
    return *logger;
}

const platform::Logger& VantrelLogger::ipc()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.ipc", "ipc");
    return *logger;
}

// The category is "extension" here, not the last part of the subsystem as in core() or ipc().
const platform::Logger& VantrelLogger::finderSync()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.finder-sync", "extension");
    return *logger;
}

} // namespace vantrel::core
