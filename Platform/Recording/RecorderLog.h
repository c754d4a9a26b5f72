// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

namespace platform {

// Where the recorder tells what became of a recording's pipeline and file.
inline const Logger& recorderLogger()
{
    static const Logger logger("com.caldremon.tervalin.shot", "recording");
    return logger;
}

} // namespace platform
