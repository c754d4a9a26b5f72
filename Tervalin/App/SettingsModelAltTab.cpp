// SPDX-License-Identifier: GPL-3.0-or-later
// The Alt-Tab panel's test run of the window agent's switcher.
#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::app {

void VantrelSettingsModel::tryAltTabSwitcher()
{
    const vantrel::core::VantrelConfig& current = config.get();
    if (!current.windowsMode || !current.altTab.enabled) {
        lastError.set(std::string("Turn on Windows Mode and Alt-Tab before trying the switcher."));
        return;
    }
    // No taskbar preview may cover the switcher.
    if (hooks_.hideTaskbarPreview)
        hooks_.hideTaskbarPreview();

    windowAgentClient_->connect()->showAltTab(false, lifetime_.guard([this](bool shown) {
        if (!shown) {
            lastError.set(std::string("No switchable windows were available."));
            return;
        }
        lastError.set(std::nullopt);
        // Cancelled, never committed: trying the switcher must not switch.
        mainQueue_->asyncAfter(altTabTryDuration, lifetime_.guard([this] {
                                   windowAgentClient_->connect()->cancelAltTab([](bool) {});
                               }));
    }));
}

} // namespace tervalin::app
