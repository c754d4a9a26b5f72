// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>

namespace tervalin::app {

class ScreenshotHistoryStore;

// The history's two settings as the settings window edits them: its switch
// and how many captures it keeps. Turning it off forgets every capture;
// lowering the number forgets the oldest. Main queue only.
class ScreenshotHistorySettings {
public:
    virtual ~ScreenshotHistorySettings() = default;

    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual std::int64_t limit() const = 0;
    virtual void setLimit(std::int64_t limit) = 0;
    using Observer = std::function<void(bool enabled, std::int64_t limit)>;
    // `changed` is told the new values whenever either setting changes,
    // whoever changed it.
    [[nodiscard]] virtual platform::Subscription observe(Observer changed) = 0;
};

// The settings of the application's one history store.
class StoreHistorySettings final : public ScreenshotHistorySettings {
public:
    explicit StoreHistorySettings(ScreenshotHistoryStore& store) : store_(store) {}

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    std::int64_t limit() const override;
    void setLimit(std::int64_t limit) override;
    [[nodiscard]] platform::Subscription observe(Observer changed) override;

private:
    ScreenshotHistoryStore& store_;
};

} // namespace tervalin::app
