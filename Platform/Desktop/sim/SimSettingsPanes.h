// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/SettingsPanes.h"

#include <mutex>
#include <set>
#include <vector>

namespace platform {

// Settings panes for tests: every pane opens unless a test takes it away,
// and each opening is recorded.
class SimSettingsPanes final : public SettingsPanes {
public:
    DesktopOpenResult openPane(SettingsPane pane) override;

    void setAvailable(SettingsPane pane, bool available);
    std::vector<SettingsPane> opened() const;

private:
    mutable std::mutex mutex_;
    std::set<SettingsPane> unavailable_;
    std::vector<SettingsPane> opened_;
};

} // namespace platform
