// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class KeyboardFreeze;
}

namespace tervalin::app {

// Keeps a stopped or hung input agent from holding the keyboard. The agent
// answers each chord it grabs before the keys typed after it go on, and
// answers by itself, within half a second, a chord its pipeline is slow to
// decide; a stopped agent answers nothing, and the keyboard stays frozen for
// every program until another program ends it. So while the keyboard is
// frozen for longer than a living agent lets it be, the guard asks the agent.
// One that does not answer in time, or answers that it holds the keyboard,
// is ended: its display connections on this display first, which frees the
// keyboard at once, then its processes there, and, by the owner's `ended`,
// it is started again. One that answers that it holds nothing is left
// running: another program holds the keyboard, and ending ours would not
// free it. Either way the guard decides once per freeze, and waits for the
// keyboard to thaw before it asks again. Main queue only.
class InputAgentKeyboardGuard {
public:
    static constexpr platform::Duration lookInterval = platform::seconds(0.25);
    // Twice what the agent itself takes at most to answer a grab.
    static constexpr platform::Duration askAfter = platform::seconds(1.0);
    static constexpr platform::Duration answerLimit = platform::seconds(0.75);

    // What the agent says when asked during a freeze.
    enum class AgentAnswer { none, holdsTheKeyboard, holdsNothing };

    struct Services {
        platform::Scheduler& scheduler;
        std::shared_ptr<platform::KeyboardFreeze> keyboard;
        // The agent's executable, by which its display connections are found.
        std::filesystem::path agentProgram;
        // Asks the agent whether it holds the keyboard; the answer comes on
        // the main queue (none when the agent gave none).
        std::function<void(std::function<void(AgentAnswer)>)> askAgent;
        // The agent's display connections and processes were ended: start
        // it again.
        std::function<void()> ended;
    };

    explicit InputAgentKeyboardGuard(Services services);
    ~InputAgentKeyboardGuard();
    InputAgentKeyboardGuard(const InputAgentKeyboardGuard&) = delete;
    InputAgentKeyboardGuard& operator=(const InputAgentKeyboardGuard&) = delete;

private:
    void look();
    void heard(std::uint64_t question, AgentAnswer answer);
    void endAgent(const std::string& why);

    Services services_;
    std::shared_ptr<platform::Queue> main_;
    std::shared_ptr<platform::Queue> ending_;
    platform::Subscription timer_;
    // The question asked during this freeze, and whether it went unanswered.
    std::uint64_t question_ = 0;
    bool asking_ = false;
    // Decided during this freeze: nothing more until it thaws.
    bool decidedThisFreeze_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
