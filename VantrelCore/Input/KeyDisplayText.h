// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardHotKey.h"
#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Config/LauncherConfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::core {

// The key-cap texts with which the settings panels and recorder sheets show
// keys, modifiers and hot keys.

// The key's label ("A", "Return", "Esc", "PrtSc", "Left", "Home", "Super");
// keys without a label of their own show their code in decimal ("110").
std::string displayKey(std::uint16_t keyCode);

// One cap per member that is set, always in the order Ctrl Alt Shift Super
// Fn, whatever the order the members were added in; bits outside the five
// show nothing.
std::vector<std::string> displayKeys(KeyboardModifiers modifiers);

// The modifiers' caps followed by the key's.
std::vector<std::string> displayKeys(const KeyboardHotKey& hotKey);

// The launcher's trigger: its hot key in `hotKey` mode, otherwise its
// trigger modifier alone.
std::vector<std::string> triggerDisplayKeys(const LauncherConfig& launcher);

} // namespace vantrel::core
