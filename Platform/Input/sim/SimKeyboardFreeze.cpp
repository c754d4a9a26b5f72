// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/sim/SimKeyboardFreeze.h"

namespace platform {

void SimKeyboardFreeze::freezeBy(std::filesystem::path program)
{
    std::lock_guard lock(mutex_);
    holder_ = std::move(program);
    since_ = clock_.uptime();
}

void SimKeyboardFreeze::thaw()
{
    std::lock_guard lock(mutex_);
    holder_.reset();
}

std::optional<Duration> SimKeyboardFreeze::frozenFor()
{
    std::lock_guard lock(mutex_);
    if (!holder_)
        return std::nullopt;
    return clock_.uptime() - since_;
}

int SimKeyboardFreeze::endClientsOf(const std::filesystem::path& program)
{
    {
        std::lock_guard lock(mutex_);
        ended_.push_back(program);
        if (holder_ == program)
            holder_.reset();
    }
    if (endProcesses_)
        endProcesses_(program);
    return 1;
}

std::vector<std::filesystem::path> SimKeyboardFreeze::ended() const
{
    std::lock_guard lock(mutex_);
    return ended_;
}

} // namespace platform
