// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/KeyDownMonitors.h"

#include <memory>
#include <vector>

namespace platform {

// Local key monitors for tests: a test presses keys, and each press passes
// the monitors newest first until one uses it up.
class SimKeyDownMonitors final : public KeyDownMonitors {
public:
    [[nodiscard]] Subscription addLocalMonitor(Handler handler) override;
    [[nodiscard]] Subscription addModifierMonitor(ModifierHandler handler) override;

    // True when a monitor used the press up; false when it would reach the
    // window.
    bool press(const KeyDownEvent& event);
    // The held modifiers became `modifierFlags`; true when a monitor used
    // the change up.
    bool changeModifiers(std::uint64_t modifierFlags);
    std::size_t monitorCount() const;
    std::size_t modifierMonitorCount() const;
    // While refused, no monitor is installed (the subscription is empty).
    void setRefusesMonitors(bool refuses) { refuses_ = refuses; }

private:
    struct Entry {
        Handler handler;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    struct ModifierEntry {
        ModifierHandler handler;
    };
    using ModifierEntries = std::vector<std::shared_ptr<ModifierEntry>>;
    // Shared with the subscriptions, which may outlive the monitors.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    std::shared_ptr<ModifierEntries> modifierEntries_ = std::make_shared<ModifierEntries>();
    bool refuses_ = false;
};

} // namespace platform
