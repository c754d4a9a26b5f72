// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// How the applications of a desktop spell the editing shortcuts that the
// smart keyboard rules hand them.
enum class ShortcutConvention : std::uint8_t {
    // Command with the letter copies and pastes; Command with the arrows goes
    // to the line's and the document's ends, the arrows with fn page.
    commandKey,
    // Control with the letter copies and pastes; Home, End, Control with
    // Home and End, Page Up and Page Down move as their names say: the keys a
    // Windows user already types, so the smart rules leave every key as it
    // is.
    controlKey,
};

// The desktops this layer runs on: GTK, Qt, browsers and office suites on
// Linux all copy with Control+C and go to the line's start with Home.
inline constexpr ShortcutConvention desktopShortcutConvention = ShortcutConvention::controlKey;

} // namespace platform
