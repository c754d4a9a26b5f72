// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

namespace tervalin::app {

// The capture logger, where recordings report their failures.
inline const platform::Logger& recordingLogger()
{
    static const platform::Logger logger("com.caldremon.tervalin.shot", "capture");
    return logger;
}

} // namespace tervalin::app
