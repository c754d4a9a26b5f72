// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/GlobalEventMonitors.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace platform {

// Global monitors of a simulated desktop: a test presses a mouse button or
// a key somewhere on it, and every monitor installed at that moment hears of
// it on the main queue, in the order they were added, as the scheduler runs
// (one ended before its turn hears nothing). Where the pointer is, is the
// pointer's business (PointerControl).
class SimGlobalEventMonitors final : public GlobalEventMonitors {
public:
    explicit SimGlobalEventMonitors(Scheduler& scheduler);

    [[nodiscard]] Subscription addMouseDownMonitor(MouseDownHandler handler) override;
    [[nodiscard]] Subscription addKeyDownMonitor(KeyDownHandler handler) override;

    // --- The script: the user presses, anywhere.
    void pressMouseButton();
    void pressKey(std::uint16_t keyCode);
    // While refused, no monitor is installed (the subscription is empty).
    void setRefusesMonitors(bool refuses) { refuses_ = refuses; }

    // --- What is installed.
    std::size_t mouseDownMonitorCount() const;
    std::size_t keyDownMonitorCount() const;

private:
    struct Entry {
        std::variant<MouseDownHandler, KeyDownHandler> handler;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    Subscription add(Entry entry);
    template <typename Handler, typename... Arguments>
    void deliver(const Arguments&... arguments);
    template <typename Handler>
    std::size_t count() const;

    const std::shared_ptr<Queue> mainQueue_;
    // Shared with the subscriptions, which may outlive the monitors.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    bool refuses_ = false;
};

} // namespace platform
