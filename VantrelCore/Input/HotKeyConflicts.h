// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// A hot key of ours that a keyboard rule in force also produces: the rule
// turns another chord into the hot key's, which then reaches the
// application, while the hot key itself is ours. Either way one of the two
// does not do what its owner expects, so the user is told.
struct HotKeyConflict {
    std::string hotKey;     // in the desktop's words: "Super+V"
    std::string producedBy; // the chord the rule turns into it: "Ctrl+V"
    KeyboardMode mode;
    // Set when only this application's profile makes the rule; none for
    // the rule every application without a profile of its own gets.
    std::optional<std::string> application;

    // "Super+V is also what Ctrl+V becomes in Full swap".
    std::string description() const;

    bool operator==(const HotKeyConflict&) const = default;
};

// The hot keys the configuration has us take (the clipboard's, the
// screenshots', the launcher's chord, the task manager's Control+Shift+
// Escape, Control+Alt+Delete when it opens the task manager, the switcher's
// and the snap keys) that a rewrite of the remapper produces from another
// chord, for the applications without a profile and for each one with a
// profile of its own; each pair of chords once, ordered by hot key. Empty
// while transforms are off. Asks the remapper about every chord: call it
// when the configuration changes, never per key.
std::vector<HotKeyConflict> hotKeyConflicts(const EffectiveConfig& cfg);

} // namespace vantrel::core
