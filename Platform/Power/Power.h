// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

enum class PowerAction { sleep, restart, shutDown, lock, signOut };

// Whether the desktop carried the action out (for lock: confirmed the
// screen locked); when not, why, in a sentence.
struct PowerResult {
    bool done = false;
    std::string failure{};

    static PowerResult success() { return {true, {}}; }
    static PowerResult failed(std::string why) { return {false, std::move(why)}; }

    bool operator==(const PowerResult&) const = default;
};

// The machine's power and the user's session. perform() blocks until the
// desktop has answered, which may take as long as the user needs to
// authorise the action: call it off the main thread. Any thread.
class Power {
public:
    virtual ~Power() = default;

    virtual PowerResult perform(PowerAction action) = 0;
};

} // namespace platform
