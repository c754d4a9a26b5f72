// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

// Whether the keyboard still reaches the programs. A program that takes a
// synchronous grab freezes the keyboard for everyone until it answers the
// grab; one that is stopped or hung never answers, and only another program
// can end it. The input agent also takes the keyboard's keys for a moment
// (a hold), and marks that on the display; a hold that does not end takes
// every key from the programs without freezing anything. Each input agent
// that takes the display (it owns the agent's selection while it runs) has
// a number of its own, so that what is done for one never reaches another
// that started since. The queries may be called from any thread and wait
// for nothing; the operations wait on the display or on processes: call
// them off the main thread.
class KeyboardFreeze {
public:
    // The input agent's mark of a hold, while it stands.
    struct HoldMark {
        // Which mark this is: each one set, also right after another was
        // taken away or over one that stands, has a number of its own, so a
        // look that missed the change still tells the new mark from the old.
        std::uint64_t number = 0;
        // Since when it stands, as this watch saw it set.
        Duration standing{};
        // The agent that set it has left the display since: nothing will
        // take the mark away, and nothing of that agent holds the keys.
        bool holderGone = false;
        // The number of the agent that set it (see agentOnDisplay); 0 when
        // no agent had the display.
        std::uint64_t agent = 0;
    };

    // What changed, as watch() tells it.
    enum class Change {
        // A hold's mark appeared or went.
        hold,
        // The input agent left the display.
        departure,
        // A key waits to go through, and none had since the last look
        // (frozenFor) that found none.
        keysWait,
        // Keys that waited at the last look that found some have gone
        // through (or been let go of): all of them, or some while others
        // still wait, which wait on a hold of their own from then (another
        // program let go, and a key it let through was grabbed again).
        thawed,
    };

    virtual ~KeyboardFreeze() = default;

    // Tells `changed` of each change above, on a thread of the watch's own
    // that it must not hold up, until the subscription ends. Between two
    // changes the answers below move only with the clock, so a watcher
    // needs no look but at a change or at a deadline of its own.
    [[nodiscard]] virtual Subscription watch(std::function<void(Change)> changed) = 0;

    // How long the keyboard has held back the keys typed: since the oldest
    // of those still waiting was typed, or since a key last went through
    // while it waited, whichever came later; none while every key typed has
    // gone through.
    virtual std::optional<Duration> frozenFor() = 0;
    virtual std::optional<HoldMark> holdMark() = 0;
    // How long the longest of the marks that went since the last call had
    // stood, of those their agent took away itself; none when none went.
    // However short they were, a look now and then sees holds the agent let
    // go of only at its limit.
    virtual std::optional<Duration> takeLongestEndedHold() = 0;
    // How many times the input agent has left the display (its connection
    // closed, in whatever way it ended) since the watch began.
    virtual std::uint64_t agentDepartures() = 0;
    // The number of the input agent that has the display now, 0 when none
    // has it. Each agent that takes the display has the next number; the
    // first seen is 1.
    virtual std::uint64_t agentOnDisplay() = 0;

    // Ends the input agent of this number, and nothing of any other: the
    // display connections of its process, and with them its grabs, so the
    // keys held back flow again in order, and the mark of a hold they left;
    // then that process, when it is this user's and runs `program`. One that
    // left the display has only its process ended, if it still runs. The
    // process is the one that ran the agent when it took the display: one
    // that started after that is never signalled, whatever its pid, user
    // and program (the agent's pid may be another's by the time an ending
    // comes, even that of another display's agent or of a later one).
    // Answers how many processes it ended (0: nothing of it was found, as
    // for an agent the display names no process of, or it ended by itself
    // as it was being ended, and what it held went as it would have), or
    // none when the display did not answer within `limit` (a process that
    // holds the whole display keeps it from answering anyone): nothing was
    // ended then.
    virtual std::optional<int> endAgent(std::uint64_t agent, const std::filesystem::path& program, Duration limit) = 0;
    // Ends the process of the input agent of this number at once (SIGKILL),
    // without asking the display anything. Answers how many it ended.
    virtual int endAgentProcess(std::uint64_t agent, const std::filesystem::path& program) = 0;
    // Lets go of what the input agent left down when it ended: the keys of
    // XTest's keyboard that no keyboard of the user's holds, at once, and
    // those the user holds too once the user lets go of them; and the keys
    // its record says it owed on the user's own keyboards. The record is
    // taken (and cleared) only while no input agent has the display: one
    // that has started since lets go of it itself, so that no key is let
    // go of twice, the second time maybe under the user's finger.
    struct KeysLeftDown {
        int released = 0;
        int atUsersRelease = 0;
    };
    virtual KeysLeftDown releaseKeysLeftDown() = 0;
};

} // namespace platform
