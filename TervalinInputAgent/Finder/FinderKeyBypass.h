// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <optional>
#include <string_view>

namespace tervalin::input_agent {

// In Finder the keyboard remapping turns Return into Command-O, F2 into
// Return and Forward Delete into Command-Delete. While the user types into
// one of Finder's text fields (a rename, the search field, a path field)
// those keys must keep their ordinary meaning; the event handler asks this
// before remapping a key and passes the key unchanged when it says so.
//
// The answer comes from the role of Finder's focused element, asked on the
// event-tap thread itself, so it is bounded: only the three keys, only while
// Finder is in front with the matching option on, at most two queries with a
// short timeout, and none at all for a moment after a text field was found.
// When Finder's focus cannot be determined the keys keep their native
// meaning. Used on the event-tap thread only; keeps its state without locks.
class FinderKeyBypass {
public:
    static constexpr std::string_view finderBundleID = "com.apple.finder";
    static constexpr platform::Duration focusQueryTimeout = platform::seconds(0.05);
    // How long a found text field is trusted without asking again.
    static constexpr platform::Duration textFocusMemory = platform::seconds(0.04);

    // The services must outlive the bypass; the scheduler is its clock.
    FinderKeyBypass(platform::Scheduler& clock, platform::Workspace& workspace,
                    platform::Accessibility& accessibility);

    // True: this key event (key down or key up) is not to be remapped.
    bool accepts(const platform::InputEvent& event, const vantrel::core::EffectiveConfig& cfg);

    // Whether Finder's focused element is a text input; nothing when that
    // cannot be decided.
    std::optional<bool> finderFocusedElementIsText();

private:
    platform::Scheduler& clock_;
    platform::Workspace& workspace_;
    platform::Accessibility& accessibility_;
    platform::Duration textFocusValidUntil_ = platform::Duration::min();
};

} // namespace tervalin::input_agent
