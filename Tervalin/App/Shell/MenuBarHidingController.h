// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/App/Shell/TrayRevealBand.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/StatusBar.h"

#include <memory>
#include <string_view>

namespace tervalin::app {

// Tucks status items away behind a divider item whose length is wider than
// the screen, so that every item on its far side is pushed off. The pointer
// on the tray's half of the panel that holds the tray (TrayRevealBand, at
// least 24 deep) shrinks the divider to a handle so the items come back;
// leaving the panel widens it again, each change eased over 0.2 s. The
// first installation shows a hint below the divider for 12 s. The switch
// lives in the application's defaults. Main thread only.
class MenuBarHidingController {
public:
    static constexpr std::string_view enabledKey = "tervalin.menuBarHidingEnabled";
    static constexpr std::string_view onboardedKey = "tervalin.menuBarHidingOnboarded-v3";
    static constexpr double handleWidth = 26;
    static constexpr double lengthWithoutScreen = 2200;
    static constexpr double minimumBandHeight = 24;
    static constexpr int animationSteps = 12;
    static constexpr platform::Duration hoverInterval = platform::seconds(0.08);
    static constexpr platform::Duration animationInterval = platform::seconds(1.0 / 60.0);
    static constexpr platform::Duration hintDuration = platform::seconds(12.0);
    static constexpr const char* toolTip = "Hover over the tray to peek at Tervalin's other icons.";

    MenuBarHidingController(platform::StatusBar& statusBar, platform::Defaults& defaults,
                            platform::Scheduler& scheduler, const ShellScreens& screens, MenuBarHidingHint& hint,
                            platform::StatusItemImage dividerImage);
    ~MenuBarHidingController();

    void setEnabled(bool enabled);
    void install();
    void remove();

    bool isInstalled() const { return item_ != nullptr; }
    bool revealed() const { return revealed_; }
    // The divider's length now; the hidden length pushes every item on its
    // far side off the screen.
    platform::Published<double>& length() { return length_; }
    double hiddenLength() const;
    // Whether the items beyond the divider are off the screen now.
    bool tucksItemsAway() const;

    void hoverTick();

private:
    bool enabled() const;
    std::optional<TrayRevealBand> revealBand();
    void startHoverTimer();
    void animateLength(double target, bool animated);
    void stepLengthAnimation();
    void showOnboardingIfNeeded();
    void closeOnboarding();

    platform::StatusBar& statusBar_;
    platform::Defaults& defaults_;
    platform::Scheduler& scheduler_;
    const ShellScreens& screens_;
    MenuBarHidingHint& hint_;
    platform::StatusItemImage dividerImage_;
    std::unique_ptr<platform::StatusItem> item_;
    bool revealed_ = false;
    // Where the divider is, once the tray says; asked again after each
    // change, as the tray may move its icons.
    std::optional<platform::ScreenRect> dividerPlace_;
    platform::Published<double> length_{0.0};
    platform::Subscription hoverTimer_;
    platform::Subscription lengthAnimation_;
    double animationStart_ = 0;
    double animationTarget_ = 0;
    int animationStep_ = 0;
    bool hintShown_ = false;
    platform::WorkItem hintClose_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
