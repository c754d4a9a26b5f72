// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/TakenChords.h"

#include "Platform/WindowManagerKeys/ChordSets.h"
#include "VantrelCore/Input/WindowManagerChords.h"

namespace tervalin::input_agent {

// Asks the probe which wanted chords are held elsewhere and turns them into names. An empty
// request gives an empty list without asking the probe, while a probe that cannot tell gives
// nullopt, so "none taken" and "unknown" stay apart.
std::optional<std::vector<std::string>> takenChordNames(platform::KeyChordProbe& probe,
                                                        const platform::KeyChordSet& wanted)
{
    std::vector<std::string> names;
    if (wanted.empty())
        return names;
    const auto held = probe.heldElsewhere(wanted);
    if (!held)
        return std::nullopt;
    platform::forEachChord(*held, [&](std::uint16_t keyCode, std::uint64_t flags) {
        names.push_back(vantrel::core::windowManagerChordName(keyCode, flags));
    });
    return names;
}

} // namespace tervalin::input_agent
