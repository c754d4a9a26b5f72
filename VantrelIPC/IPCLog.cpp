// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/IPCLog.h"

namespace vantrel::ipc {

// Hands out one logger for the whole process, built on first use.
const platform::Logger& ipcLogger()
{
    static const platform::Logger logger("com.caldremon.tervalin.ipc", "ipc");
    return logger;
}

} // namespace vantrel::ipc
