// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Foundation/Defaults/Defaults.h"

#include <string_view>

namespace tervalin::app {

// The clipboard history keeps its switch and its shortcut in the
// application's own defaults; the shared configuration holds a copy for the
// input agent.
inline constexpr std::string_view clipboardHistoryEnabledKey = "tervalin.clipboardHistoryEnabled";
inline constexpr std::string_view clipboardHistoryHotKeyKey = "tervalin.clipboardHistoryHotKey";
// Command-V, what applies while no shortcut of its own is stored.
inline const HotKeyCombo defaultClipboardHistoryHotKey{9, HotKeyCombo::commandFlag, "V"};

struct ClipboardHistorySettings {
    bool enabled = true;
    HotKeyCombo hotKey = defaultClipboardHistoryHotKey;

    bool operator==(const ClipboardHistorySettings&) const = default;
};

// The stored switch: on when none is stored.
bool storedClipboardHistoryEnabled(const platform::Defaults& defaults);

// The stored switch and shortcut (the default when none is stored or it
// cannot be read).
ClipboardHistorySettings storedClipboardHistorySettings(const platform::Defaults& defaults);

} // namespace tervalin::app
