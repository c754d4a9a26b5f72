// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/Clipboard/ClipboardHistoryControlling.h"

#include "Platform/Foundation/Defaults/Defaults.h"

#include <functional>

namespace tervalin::app {

// The clipboard history's switch and shortcut kept in the application's
// defaults, where the history itself reads them, with every change reported
// as (switch, effective shortcut). Until the history has a controller of
// its own this is what its settings change.
class StoredClipboardHistory final : public ClipboardHistoryControlling {
public:
    using SettingsChanged = std::function<void(bool enabled, const HotKeyCombo& hotKey)>;

    StoredClipboardHistory(platform::Defaults& defaults, SettingsChanged settingsChanged);

    std::optional<HotKeyCombo> hotKey() const override;
    void setHotKey(const std::optional<HotKeyCombo>& hotKey) override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

private:
    void report() const;

    platform::Defaults& defaults_;
    SettingsChanged settingsChanged_;
};

} // namespace tervalin::app
