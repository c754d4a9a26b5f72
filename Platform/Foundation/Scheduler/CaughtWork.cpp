// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/CaughtWork.h"

#include "Platform/Foundation/Log/Logger.h"

#include <exception>

namespace platform {

namespace {

const Logger& schedulerLog()
{
    static const Logger logger("com.caldremon.tervalin.platform", "scheduler");
    return logger;
}

} // namespace

void runCaught(const std::string& queueLabel, const std::function<void()>& work) noexcept
{
    try {
        try {
            work();
        } catch (const std::exception& error) {
            schedulerLog().error("Work on " + queueLabel + " failed and was dropped: " + error.what());
        } catch (...) {
            schedulerLog().error("Work on " + queueLabel + " failed and was dropped");
        }
    } catch (...) {
        // Not even the log line could be made; the queue still goes on.
    }
}

} // namespace platform
