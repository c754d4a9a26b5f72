// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuidePhase.h"
#include "Tervalin/Settings/PermissionGuideKind.h"

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <string>
#include <vector>

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::input_settings {

// What the guide needs besides its kind; every presenter hands the same.
struct PermissionGuideServices {
    app::VantrelSettingsModel& model;
    platform::Scheduler& scheduler;
};

// The permission guide without its drawing: its state for one
// presentation, the phase and texts it shows, and its lifecycle. While shown
// it keeps the model's information fresh once a second, and it closes
// itself 1.4 s after the permission turns granted. Main queue only.
class PermissionGuideController {
public:
    static constexpr platform::Duration pollInterval = platform::seconds(settings::PermissionGuideSheetState::pollIntervalSeconds);
    static constexpr platform::Duration dismissDelay = platform::seconds(1.4);

    // `dismiss` closes the sheet; the sheet then calls disappear().
    PermissionGuideController(settings::PermissionGuideKind kind, PermissionGuideServices services,
                              std::function<void()> dismiss);
    ~PermissionGuideController();
    PermissionGuideController(const PermissionGuideController&) = delete;
    PermissionGuideController& operator=(const PermissionGuideController&) = delete;

    const settings::PermissionGuideSheetState& state() const { return state_; }
    settings::PermissionGuideKind kind() const { return state_.kind; }
    bool isGranted() const;
    PermissionGuidePhase phase() const;
    GuidePrimaryButton primaryButton() const;
    std::string statusText() const;
    // "Close" once granted, else "Not now"; both answer Escape.
    std::string closeTitle() const { return isGranted() ? "Close" : "Not now"; }

    // Called after anything the sheet shows may have changed.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // The sheet came on screen: the agents registered, the approval and both
    // agents asked afresh, one refresh, then one refresh a second.
    void appear();
    // The sheet went away: no more polling, no pending close, and the
    // Screen Recording grant watch ends, whichever permission this was.
    void disappear();
    // One poll: the application's own permissions, the approval, both agents.
    void refresh();

    void pressPrimary();
    void setShowManualSteps(bool shown);

private:
    void evaluate();
    void changed();

    settings::PermissionGuideSheetState state_;
    PermissionGuideServices services_;
    std::function<void()> dismiss_;
    std::function<void()> onChange_;
    bool shown_ = false;
    bool wasGranted_ = false;
    platform::Subscription pollTimer_;
    platform::WorkItem pendingDismissal_;
    std::vector<platform::Subscription> observers_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::input_settings
