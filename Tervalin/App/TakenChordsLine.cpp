// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/TakenChordsLine.h"

#include "Platform/WindowManagerKeys/ChordSets.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include <algorithm>
#include <utility>

namespace tervalin::app {

namespace {

// The chords by the names the health records give them.
std::set<std::string> namesOf(const platform::KeyChordSet& chords)
{
    // A set, because follow() only asks whether a name is in it; chords that share a name count
    // once.
    std::set<std::string> names;
    platform::forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        names.insert(vantrel::core::windowManagerChordName(keyCode, flags));
    });
    return names;
}

// "Alt+Tab is taken by another program"; several chords are listed with
// "and" before the last.
std::string takenText(const std::vector<std::string>& chords)
{
    std::string listed;
    for (std::size_t index = 0; index < chords.size(); ++index) {
        // With three chords, index 1 gets ", " and index 2, the last, gets " and ", which makes
        // "A, B and C".
        if (index > 0)
            listed += index + 1 == chords.size() ? " and " : ", ";
        listed += chords[index];
    }
    // follow() asks for this text only when at least one chord is named, so the plural means two
    // or more.
    return chords.size() == 1 ? listed + " is taken by another program" : listed + " are taken by other programs";
}

} // namespace

std::uint64_t TakenChordsLine::givingUp(const platform::KeyChordSet& chords)
{
    givingUp_ = namesOf(chords);
    underWay_ = true;
    // Numbers start at 1, and each call makes the earlier ones stale for settled().
    return ++latest_;
}

void TakenChordsLine::settled(std::uint64_t number, platform::Duration at)
{
    // An earlier giving up may end after a newer one began; its end must not mark the newer one as
    // done.
    if (number != latest_)
        return;
    underWay_ = false;
    settledAt_ = at;
}

std::optional<std::string> TakenChordsLine::follow(const std::optional<std::string>& shown,
                                                   const std::optional<std::vector<std::string>>& taken,
                                                   const platform::KeyChordSet& ours, platform::Duration lookedNoEarlier)
{
    if (!taken)
        return shown;
    const std::set<std::string> ourNames = namesOf(ours);
    // With an end at 7 s, a look from 5 s on may predate it and still leaves these chords out; one
    // from 7 s on names them.
    const bool givingUpMeanwhile = underWay_ || lookedNoEarlier < settledAt_;
    std::vector<std::string> named;
    for (const std::string& chord : *taken) {
        if (ourNames.contains(chord) && !(givingUpMeanwhile && givingUp_.contains(chord)))
            named.push_back(chord);
    }
    // Compared with the previous record's names, so this has to come before named_ is replaced.
    const bool news = std::any_of(named.begin(), named.end(),
                                  [&](const std::string& chord) { return !named_.contains(chord); });
    named_ = std::set<std::string>(named.begin(), named.end());
    // The exchange stores the new line and keeps the old one in `before`, by which our own text is
    // recognized even when the record changes it.
    const std::optional<std::string> before =
        std::exchange(line_, named.empty() ? std::nullopt : std::optional<std::string>(takenText(named)));
    // Our own line, or nothing, shows: it follows the record. Another text
    // stays, unless the record brings news.
    if (!shown || shown == before || (news && line_))
        return line_;
    return shown;
}

} // namespace tervalin::app
