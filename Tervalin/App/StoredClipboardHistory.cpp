// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/StoredClipboardHistory.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

// Keeps the clipboard history's switch and shortcut in the defaults and reads them back from there
// on each query, holding no copy. Both setters write, log a failed write instead of passing it on,
// and then call report(). That reads the stored state again, so the callback hears what the
// defaults hold now rather than what was asked for.
StoredClipboardHistory::StoredClipboardHistory(platform::Defaults& defaults, SettingsChanged settingsChanged)
    : defaults_(defaults), settingsChanged_(std::move(settingsChanged))
{
}

std::optional<HotKeyCombo> StoredClipboardHistory::hotKey() const
{
    const auto data = defaults_.dataValue(clipboardHistoryHotKeyKey);
    if (!data)
        return defaultClipboardHistoryHotKey;
    return decodeHotKeyComboData(*data);
}

void StoredClipboardHistory::setHotKey(const std::optional<HotKeyCombo>& hotKey)
{
    try {
        // No value removes the key, and hotKey() then answers the default: clearing the shortcut
        // brings the default back rather than leaving none.
        if (hotKey)
            defaults_.set(std::string(clipboardHistoryHotKeyKey),
                          platform::DefaultsValue::data(encodeHotKeyComboData(*hotKey)));
        else
            defaults_.remove(clipboardHistoryHotKeyKey);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not store the clipboard shortcut: ") +
                                                  error.what());
    }
    report();
}

bool StoredClipboardHistory::isEnabled() const { return storedClipboardHistoryEnabled(defaults_); }

void StoredClipboardHistory::setEnabled(bool enabled)
{
    // A switch already in the wanted state is not written again, but it is still reported below.
    if (enabled != isEnabled()) {
        try {
            defaults_.set(std::string(clipboardHistoryEnabledKey), platform::DefaultsValue(enabled));
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error(std::string("Could not store the clipboard history switch: ") +
                                                      error.what());
        }
    }
    report();
}

void StoredClipboardHistory::report() const
{
    if (settingsChanged_)
        settingsChanged_(isEnabled(), hotKey().value_or(defaultClipboardHistoryHotKey));
}

} // namespace tervalin::app
