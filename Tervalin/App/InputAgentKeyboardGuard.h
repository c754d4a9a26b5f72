// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace platform {
class KeyboardFreeze;
}

namespace tervalin::app {

// Keeps a stopped or hung input agent from holding the keyboard. The agent
// answers each chord it grabs before the keys typed after it go on, and
// answers by itself, within half a second, a chord its pipeline is slow to
// decide; a stopped agent answers nothing, and the keyboard stays frozen for
// every program until another program ends it. So while the keyboard is
// frozen for longer than a living agent lets it be, the guard asks the agent
// whether it still answers; one that does not answer in time, or that keeps
// the keyboard frozen past endLimit whatever it answers, is ended: its
// display connection first, which frees the keyboard at once, and then, by
// the owner's `ended`, its process, before it is started again. After an
// end the guard waits for the keyboard to thaw before it ends anything
// again. Main queue only.
class InputAgentKeyboardGuard {
public:
    static constexpr platform::Duration lookInterval = platform::seconds(0.25);
    // Twice what the agent itself takes at most to answer a grab.
    static constexpr platform::Duration askAfter = platform::seconds(1.0);
    static constexpr platform::Duration answerLimit = platform::seconds(0.75);
    static constexpr platform::Duration endLimit = platform::seconds(2.0);

    struct Services {
        platform::Scheduler& scheduler;
        std::shared_ptr<platform::KeyboardFreeze> keyboard;
        // The agent's executable, by which its display connections are found.
        std::filesystem::path agentProgram;
        // Asks the agent whether it answers; `answered` comes on the main
        // queue, true when it did.
        std::function<void(std::function<void(bool answered)>)> askAgent;
        // The agent's display connections were ended: end its process and
        // start it again.
        std::function<void()> ended;
    };

    explicit InputAgentKeyboardGuard(Services services);
    ~InputAgentKeyboardGuard();
    InputAgentKeyboardGuard(const InputAgentKeyboardGuard&) = delete;
    InputAgentKeyboardGuard& operator=(const InputAgentKeyboardGuard&) = delete;

private:
    void look();
    void endAgent();

    Services services_;
    std::shared_ptr<platform::Queue> main_;
    std::shared_ptr<platform::Queue> ending_;
    platform::Subscription timer_;
    // The question asked during this freeze, and whether it went unanswered.
    std::uint64_t question_ = 0;
    bool asking_ = false;
    // Ended during this freeze: nothing more until it thaws.
    bool endedThisFreeze_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
