// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/LauncherConfig.h"

#include <string>
#include <vector>

namespace tervalin::settings {

// What the launcher's trigger sheet has recorded: a lone modifier and a
// chord side by side, `mode` saying which one counts. It starts from the
// saved trigger; Save writes only the field of the current mode.
struct LauncherTriggerCapture {
    vantrel::core::LauncherTriggerMode mode = vantrel::core::LauncherTriggerMode::modifierOnly;
    vantrel::core::KeyboardModifiers modifier = vantrel::core::KeyboardModifiers::command();
    vantrel::core::KeyboardHotKey hotKey{49, {6}};
    // The modifiers held as last reported.
    vantrel::core::KeyboardModifiers held{};

    static LauncherTriggerCapture from(const vantrel::core::LauncherConfig& launcher);

    // A key with modifiers records a chord; a key without changes nothing.
    void keyDown(std::uint16_t keyCode, vantrel::core::KeyboardModifiers modifiers);
    // One modifier pressed while none was held records it alone. Adding a
    // second one, and releasing any, changes nothing: letting go of a
    // two-modifier chord one key at a time leaves one held, which is no
    // new press.
    void modifiersChanged(vantrel::core::KeyboardModifiers held);
    void useCommand();
    std::vector<std::string> displayKeys() const;
    void saveInto(vantrel::core::LauncherConfig& launcher) const;
};

} // namespace tervalin::settings
