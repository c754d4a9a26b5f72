// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <optional>

namespace platform {

// Whether the keyboard still reaches the programs. A program that takes a
// synchronous grab freezes the keyboard for everyone until it answers the
// grab; one that is stopped or hung never answers, and only another program
// can end it. frozenFor() may be called from any thread and waits for
// nothing; endClientsOf() waits on the display: call it off the main thread.
class KeyboardFreeze {
public:
    virtual ~KeyboardFreeze() = default;

    // How long the oldest key typed has been held back by the display; none
    // while every key typed has gone through.
    virtual std::optional<Duration> frozenFor() = 0;
    // Ends the display connections of this user's processes that run
    // `program`, and with them their grabs, so the keys held back flow again
    // in order; then those processes themselves, and no other process of
    // that program (another display's is left alone). Answers how many
    // processes it ended.
    virtual int endClientsOf(const std::filesystem::path& program) = 0;
};

} // namespace platform
