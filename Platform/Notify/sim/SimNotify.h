// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Notify/Notify.h"
#include "Platform/Notify/sim/SimNotifyBus.h"

#include <memory>

namespace platform {

// In-memory notifications for tests and the demo desktop. It keeps the real
// facility's rules: delivery through the registration's queue, coalescing of
// posts the handler has not caught up with, final cancellation, and the end
// of every registration when the "process" (this object) goes away.
class SimNotify final : public Notify {
public:
    explicit SimNotify(std::shared_ptr<SimNotifyBus> bus);
    ~SimNotify() override;
    SimNotify(const SimNotify&) = delete;
    SimNotify& operator=(const SimNotify&) = delete;

    void post(std::string_view name) override;
    [[nodiscard]] Subscription registerHandler(
        std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler) override;

private:
    class Registrations;
    std::shared_ptr<SimNotifyBus> bus_;
    std::shared_ptr<Registrations> registrations_;
};

} // namespace platform
