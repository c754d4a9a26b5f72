// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/HotKeyCombo.h"

#include <optional>

namespace tervalin::app {

// The clipboard history's switch and shortcut, as the Tray settings edit
// them. Both live in the application's defaults; each change is reported to
// the settings model, which copies it into the configuration for the input
// agent. Main thread only.
class ClipboardHistoryControlling {
public:
    virtual ~ClipboardHistoryControlling() = default;

    // The stored shortcut; Command-V when none is stored; none when the
    // stored one cannot be read.
    virtual std::optional<HotKeyCombo> hotKey() const = 0;
    // None removes the stored shortcut, so Command-V applies again.
    virtual void setHotKey(const std::optional<HotKeyCombo>& hotKey) = 0;
    // On unless switched off.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace tervalin::app
