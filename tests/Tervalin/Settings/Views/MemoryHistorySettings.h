// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotHistorySettings.h"

#include <cstdint>

namespace tervalin::settings::testing {

// The history's two settings in memory, as the store keeps them.
class MemoryHistorySettings final : public app::ScreenshotHistorySettings {
public:
    // All three members are public, so a test can also set the values directly; only the setters
    // and a call to tell() reach the observer.
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override
    {
        enabled = on;
        tell();
    }
    std::int64_t limit() const override { return kept; }
    void setLimit(std::int64_t value) override
    {
        kept = value;
        tell();
    }
    // Holds one observer, so a later call replaces the earlier one. The subscription's callback
    // captures this and clears whatever observer is stored by then, so this object must outlive
    // it.
    platform::Subscription observe(Observer changed) override
    {
        observer = std::move(changed);
        return platform::Subscription([this] { observer = nullptr; });
    }
    void tell()
    {
        if (observer)
            observer(enabled, kept);
    }

    bool enabled = true;
    std::int64_t kept = 50;
    Observer observer;
};

} // namespace tervalin::settings::testing
