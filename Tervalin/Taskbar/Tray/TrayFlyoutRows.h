// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

#include <string_view>
#include <vector>

namespace tervalin::app {

// One button of the tray flyout's action row.
struct TrayFlyoutAction {
    enum class Kind { settings, launcher, capture, tasks, tray, quit };

    Kind kind = Kind::settings;
    std::string_view title;
    std::string_view symbol;
    bool destructive = false;
    // A disabled button is dimmed and takes no clicks.
    bool enabled = true;
    double opacity = 1.0;

    bool operator==(const TrayFlyoutAction&) const = default;
};

// What the host of a flyout can do besides what every host does.
struct TrayFlyoutOffers {
    bool capture = false;
    bool taskManager = false;
};

// The rules of the tray flyout's rows for one configuration and host: the
// header's state line and outline, which sections show and which buttons
// the action row holds, in order. The flyout only draws them.
struct TrayFlyoutRows {
    std::string_view stateLine;
    // The opacity of the header's accent outline.
    double headerOutlineOpacity = 0;
    bool showsCalendar = false;
    bool showsQuickToggles = false;
    std::vector<TrayFlyoutAction> actions;

    static TrayFlyoutRows make(const vantrel::core::VantrelConfig& config, TrayFlyoutOffers offers);
    // Every button the row may ever hold, in the row's order, as it looks
    // when enabled.
    static std::vector<TrayFlyoutAction> allActions();
    // The present button of that kind; null when the row leaves it out.
    const TrayFlyoutAction* action(TrayFlyoutAction::Kind kind) const;

    bool operator==(const TrayFlyoutRows&) const = default;
};

} // namespace tervalin::app
