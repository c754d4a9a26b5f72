// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/ClipboardHistorySettings.h"

namespace tervalin::app {

// Builds the clipboard history's settings from the application's defaults, replacing the built-in
// value only where a stored one can be read.
bool storedClipboardHistoryEnabled(const platform::Defaults& defaults)
{
    return defaults.boolValue(clipboardHistoryEnabledKey).value_or(true);
}

ClipboardHistorySettings storedClipboardHistorySettings(const platform::Defaults& defaults)
{
    ClipboardHistorySettings settings;
    settings.enabled = storedClipboardHistoryEnabled(defaults);
    if (const auto data = defaults.dataValue(clipboardHistoryHotKeyKey)) {
        // Data that does not decode leaves the default shortcut in place.
        if (auto stored = decodeHotKeyComboData(*data))
            settings.hotKey = std::move(*stored);
    }
    return settings;
}

} // namespace tervalin::app
