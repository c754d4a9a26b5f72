// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using DisplayID = std::uint32_t;

// What one reconfiguration notice says about its display; a bit set.
struct DisplayChangeFlags {
    // Announced for every display before a change is carried out; the notice
    // after the change carries what did change instead.
    static constexpr std::uint32_t beginConfiguration = 1u << 0;
    static constexpr std::uint32_t moved = 1u << 1;
    static constexpr std::uint32_t modeChanged = 1u << 2;
    static constexpr std::uint32_t added = 1u << 3;
    static constexpr std::uint32_t removed = 1u << 4;
    static constexpr std::uint32_t mainChanged = 1u << 5;
};

struct DisplayReconfigurationNotice {
    DisplayID display = 0;
    std::uint32_t flags = 0;

    bool isBeginConfiguration() const { return (flags & DisplayChangeFlags::beginConfiguration) != 0; }

    bool operator==(const DisplayReconfigurationNotice&) const = default;
};

// Changes of the display arrangement: a display added, removed, moved, or
// given another mode. A change brings two notices per affected display, one
// before it (beginConfiguration) and one after it. Every member may be
// called from any thread.
class DisplayReconfiguration {
public:
    virtual ~DisplayReconfiguration() = default;

    // Calls `handler` on `queue` with every notice, in the order the system
    // gives them. Ends when the returned subscription goes; a call already
    // waiting on the queue is then dropped.
    [[nodiscard]] virtual Subscription observeReconfiguration(
        std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler) = 0;
};

} // namespace platform
