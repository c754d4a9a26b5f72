// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

namespace vantrel::core {

// Made once on first use and never destroyed, like the loggers.

const platform::Logger& VantrelSignpostLog::inputAgent()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.input-agent", "performance");
    return *logger;
}

const platform::Logger& VantrelSignpostLog::windowAgent()
{
    static const auto* const logger = new platform::Logger("com.caldremon.tervalin.window-agent", "performance");
    return *logger;
}

} // namespace vantrel::core
