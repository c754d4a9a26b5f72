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

    // True when a monitor used the press up; false when it would reach the
    // window.
    bool press(const KeyDownEvent& event);
    std::size_t monitorCount() const;
    // While refused, no monitor is installed (the subscription is empty).
    void setRefusesMonitors(bool refuses) { refuses_ = refuses; }

private:
    struct Entry {
        Handler handler;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    // Shared with the subscriptions, which may outlive the monitors.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    bool refuses_ = false;
};

} // namespace platform
