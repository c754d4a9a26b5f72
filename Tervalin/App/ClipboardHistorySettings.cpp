#include "Tervalin/App/ClipboardHistorySettings.h"

namespace tervalin::app {

ClipboardHistorySettings storedClipboardHistorySettings(const platform::Defaults& defaults)
{
    ClipboardHistorySettings settings;
    settings.enabled = defaults.boolValue(clipboardHistoryEnabledKey).value_or(true);
    if (const auto data = defaults.dataValue(clipboardHistoryHotKeyKey)) {
        if (auto stored = decodeHotKeyComboData(*data))
            settings.hotKey = std::move(*stored);
    }
    return settings;
}

} // namespace tervalin::app
