// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/Tray/TrayOSDPanel.h"
#include "Tervalin/Taskbar/TrayOSDControlling.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

// Where the card goes in a screen's free area (global coordinates, top-left
// origin): centred across, and either centred down or with its bottom edge
// 110 above the bottom of the free area.
platform::ScreenRect trayOSDFrame(const platform::ScreenRect& visibleFrame, double width, double height,
                                  vantrel::core::TrayOSDPosition position);

// The volume and brightness card. Each show fades the card in from
// transparent over 0.1 s on the main screen and hides it 1.1 s after the
// show: a fade out over 0.16 s, after which it is ordered out. A show
// during that fade takes the card back; the fade's end then leaves it up.
// Without any screen nothing is shown. All timing runs on the scheduler's
// main queue, so the card's life is exact in virtual time. Main queue only.
class TrayOSDController final : public TrayOSDControlling {
public:
    static constexpr platform::Duration fadeInDuration = platform::seconds(0.1);
    static constexpr platform::Duration hideDelay = platform::seconds(1.1);
    static constexpr platform::Duration fadeOutDuration = platform::seconds(0.16);
    static constexpr platform::Duration animationStep = platform::seconds(1.0 / 60.0);

    using PanelFactory = std::function<std::unique_ptr<TrayOSDPanel>()>;

    TrayOSDController(platform::Scheduler& scheduler, const ShellScreens& screens, PanelFactory makePanel);

    void show(TrayOSDKind kind, const vantrel::core::TrayOSDConfig& settings) override;

    // Made at the first show, kept for good.
    TrayOSDPanel* panel() const { return panel_.get(); }
    std::int64_t hideGeneration() const { return hideGeneration_; }

private:
    enum class Curve { easeOut, easeIn };

    void fadeOut(std::int64_t generation);
    // Moves the alpha from where it is to `target` over `duration`, one step
    // per frame; a newer animation replaces it.
    void animateAlpha(double target, platform::Duration duration, Curve curve);
    void animationTick();

    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::Queue> mainQueue_;
    const ShellScreens& screens_;
    PanelFactory makePanel_;
    std::unique_ptr<TrayOSDPanel> panel_;
    // One more with every show: a hide, and the end of a fade out, act only
    // while no newer show came.
    std::int64_t hideGeneration_ = 0;

    struct Animation {
        double from = 0;
        double to = 0;
        platform::Duration start{};
        platform::Duration duration{};
        Curve curve = Curve::easeOut;
    };
    std::optional<Animation> animation_;
    platform::Subscription animationTimer_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
