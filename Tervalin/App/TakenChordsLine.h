// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/KeyChordSet.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tervalin::app {

// The line for the user that names the chords of ours that another program
// holds ("Alt+Tab is taken by another program"), as the input agent's
// health records find them. It tells the present: each record makes it
// shorter, longer or gone, and it never replaces or clears another text
// that stands in its place, unless the record names a chord it did not name
// before, which is news.
//
// It names only chords the configuration has us take now: a record of an
// agent that has not yet taken a change may still want one that is no
// longer ours. And it names no chord the window manager is giving up while
// it does: the application has it read new settings, and until it has, it
// still holds what it is about to let go of. A look made before that ended
// may still have found it held (the input agent answers what its last look
// found, which may be older than the question), so records of such looks do
// not name it either.
class TakenChordsLine {
public:
    // The window manager is to give up these chords (none: nothing) from
    // now on; a later call replaces the set. The number for settled().
    std::uint64_t givingUp(const platform::KeyChordSet& chords);
    // The giving up of `givingUp`'s number has ended at `at` (the
    // application's uptime), when it is the latest.
    void settled(std::uint64_t number, platform::Duration at);

    // What the text for the user (`shown`) becomes after a record that
    // finds `taken` held elsewhere by a look made no earlier than
    // `lookedNoEarlier` (uptime), while the configuration has us take
    // `ours`. A record that could not tell (none taken) changes nothing.
    std::optional<std::string> follow(const std::optional<std::string>& shown,
                                      const std::optional<std::vector<std::string>>& taken,
                                      const platform::KeyChordSet& ours, platform::Duration lookedNoEarlier);

private:
    // The chords being given up, by the names the records use.
    std::set<std::string> givingUp_;
    std::uint64_t latest_ = 0;
    bool underWay_ = false;
    // When the latest giving up ended.
    platform::Duration settledAt_{};
    // What the last record named, and the line it made.
    std::set<std::string> named_;
    std::optional<std::string> line_;
};

} // namespace tervalin::app
