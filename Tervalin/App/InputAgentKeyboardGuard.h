// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class KeyboardFreeze;
}

namespace tervalin::app {

// Keeps a stopped or hung input agent from holding the keyboard, and keys
// it pressed from staying down once it is gone.
//
// Frozen: the agent answers each chord it grabs before the keys typed after
// it go on, and answers by itself, within half a second, a chord its
// pipeline is slow to decide; a stopped agent answers nothing, and the
// keyboard stays frozen for every program until another program ends it.
// So while the keyboard is frozen for longer than a living agent lets it
// be, the guard asks the agent. One that does not answer in time, or
// answers that it holds the keyboard, is ended; one that answers that it
// holds nothing is left running: another program holds the keyboard, and
// ending ours would not free it. The guard decides once per freeze, and
// waits for the keyboard to thaw before it asks again; a key held back
// after the thaw is a freeze of its own, and so is what still waits once
// some of the keys held back went through (another program let go of the
// keyboard, and a key it let through froze it again for our agent's grab).
//
// Held: for a moment after a chord the agent takes the keyboard's keys
// itself, which freezes nothing but takes every key typed, and marks that
// on the display. A living agent lets go within half a second; a mark that
// stands twice that long, or after its agent left the display, is an agent
// that cannot let go, and it is ended without asking, once per mark (a
// mark set again, also before the guard looked, is another). One
// that let go only at its limit may have done so because its thread that
// reads the keys is stuck: it is asked, and ended only when it says so.
//
// Ending the agent: only the agent that holds, as the guard found it (the
// one that set the mark, or the one it asked), and never one that took the
// display since: its display connections first, which frees the keyboard at
// once, then its process; when the display does not answer (the stopped
// agent holds all of it), its process alone; of one that left the display,
// its process if it still runs. Then, by the owner's `ended`, the agent is
// started again. An ending asked for while another is under way follows
// that one, unless it is for the same agent, and the agent is started again
// once, after both. When nothing of it was found to end while its mark
// still stands, the guard tries again a second later, rather than wait for
// the health watch, then twice as long after each try that finds nothing,
// and says so once. Its line that the agent is ended says how long the
// keyboard had been held when the guard saw it taken, when it knows, and
// its line that the agent's keys were let go of how long after it saw the
// agent leave: the log tells how long the keyboard was lost.
//
// Gone: whenever the agent leaves the display, in whatever way it ended,
// the keys it left down are let go of at once, beside whatever ending it
// takes, and the owner hears of it at once by `left`: the agent's grabs
// went with it, and nobody takes its chords until someone is given them.
//
// The guard looks only when the keyboard's watch tells of a change, and at
// the deadlines that a change sets (a mark's limit, a freeze's, an answer's,
// a retry's): at rest its thread sleeps. Its work runs on a queue of its
// own, not on the main queue: a stopped agent that holds the whole display
// can hold up the thread that draws our windows too; what waits on the
// display or on processes runs on two more, one for ending the agent and
// one for letting go of keys, so that neither waits for the other.
// `askAgent`, `ended` and `left` are called on the main queue; the guard
// is made and destroyed there.
class InputAgentKeyboardGuard {
public:
    // Twice what the agent itself takes at most to answer a grab, or to let
    // go of a hold.
    static constexpr platform::Duration askAfter = platform::seconds(1.0);
    static constexpr platform::Duration holdLimit = platform::seconds(1.0);
    // A hold as long as this was let go of by the agent's watchdog, at the
    // agent's own limit (its tap timeout, half a second) as this guard
    // heard of it: an ordinary hold lasts a few milliseconds.
    static constexpr platform::Duration lateHold = platform::seconds(0.4);
    static constexpr platform::Duration answerLimit = platform::seconds(0.75);
    // How long the display may take to answer before the agent is ended by
    // its processes alone.
    static constexpr platform::Duration displayAnswerLimit = platform::seconds(0.5);
    // How long after an ending that found nothing of the agent to end, while
    // the keyboard is still held, the guard tries again; each try that finds
    // nothing again doubles the wait, up to the longest.
    static constexpr platform::Duration retryAfter = platform::seconds(1.0);
    static constexpr platform::Duration retryAtMost = platform::seconds(30.0);

    // What the agent says when asked.
    enum class AgentAnswer { none, holdsTheKeyboard, holdsNothing };

    struct Services {
        // Reached only while the guard lives: work of the guard's that ends
        // after it (an ending, keys let go of) does without it.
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
        // The agent left the display, once or more since the last look.
        std::function<void()> left = {};
    };

    explicit InputAgentKeyboardGuard(Services services);
    ~InputAgentKeyboardGuard();
    InputAgentKeyboardGuard(const InputAgentKeyboardGuard&) = delete;
    InputAgentKeyboardGuard& operator=(const InputAgentKeyboardGuard&) = delete;

    // The agent says, unasked, that it holds the keyboard longer than it
    // may: it is ended as one the guard found holding it, the agent that has
    // the display as this is called.
    void agentHoldsTheKeyboard();

private:
    struct Watch;

    std::shared_ptr<Watch> watch_;
    platform::Subscription changes_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
