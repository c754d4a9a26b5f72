// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// still holds what it is about to let go of. A record asked for before that
// ended may still find it held, so such records do not name it either.
class TakenChordsLine {
public:
    // The window manager is to give up these chords (none: nothing) from
    // now on; a later call replaces the set. The number for settled().
    std::uint64_t givingUp(const platform::KeyChordSet& chords);
    // The giving up of `givingUp`'s number has ended, when it is the latest;
    // records of probes up to `probesAsked` were asked before then.
    void settled(std::uint64_t number, std::uint64_t probesAsked);

    // What the text for the user (`shown`) becomes after the record of
    // probe number `probe`, which finds `taken` held elsewhere, while the
    // configuration has us take `ours`. A record that could not tell (none
    // taken) changes nothing.
    std::optional<std::string> follow(const std::optional<std::string>& shown,
                                      const std::optional<std::vector<std::string>>& taken,
                                      const platform::KeyChordSet& ours, std::uint64_t probe);

private:
    // The chords being given up, by the names the records use.
    std::set<std::string> givingUp_;
    std::uint64_t latest_ = 0;
    bool underWay_ = false;
    // The last probe asked before the latest giving up ended.
    std::uint64_t askedBeforeTheEnd_ = 0;
    // What the last record named, and the line it made.
    std::set<std::string> named_;
    std::optional<std::string> line_;
};

} // namespace tervalin::app
