// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/RunningCopy.h"

#include <chrono>
#include <optional>
#include <string>

namespace tervalin::app {

// What came of asking the running copy to show its settings window.
struct HandOver {
    enum class Outcome {
        shown,
        // The copy is still starting: it shows the window once it is up.
        starting,
        // The copy is quitting and shows nothing any more.
        quitting,
        // The copy that runs is another installation's program (a build
        // tree's, say): this one does not talk to it.
        notOurs,
        // No answer within the limit: the copy is stuck, or refused this
        // program.
        noAnswer,
    };
    Outcome outcome = Outcome::noAnswer;
    // The program of a copy that is not ours, as the kernel names it.
    std::string runningProgram;

    friend bool operator==(const HandOver&, const HandOver&) = default;
};

// Asks the running copy at `address` to show its settings window and waits
// up to `limit` for the window to be shown, or for word that the copy is
// still starting or quitting. A copy that has only just taken its place may
// not listen yet: it is dialled again until the limit.
HandOver askRunningCopyToShowSettings(const RunningCopyAddress& address, std::chrono::milliseconds limit);

// What a later start says when the hand-over failed; none when it worked.
std::optional<std::string> handOverProblem(const HandOver& handOver);
// What a later start says when the hand-over worked but the window is not
// shown yet; none otherwise.
std::optional<std::string> handOverNote(const HandOver& handOver);

// A later start while a copy runs on the display: asks that copy to show
// its settings window, except for a start in the background, which leaves
// it be. Returns the exit status, 0 when nothing went wrong, having said on
// standard error what did, and on standard output that the window comes
// once the copy has started.
int handOverToRunningCopy(const RunningCopyAddress& address, bool background);

} // namespace tervalin::app
