// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayOSDController.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Where the card's bottom edge stands above the bottom of the free area.
constexpr double bottomInset = 110;

} // namespace

// Places the volume and brightness card and runs its fade in, wait and fade out on the main queue.
// show() puts the card up, starts the fade in and queues a hide that carries the current
// generation; fadeOut() starts the second fade and queues the ordering out under the same number.
// Both fades share one animation slot and one repeating timer, which animationTick() advances.
platform::ScreenRect trayOSDFrame(const platform::ScreenRect& visibleFrame, double width, double height,
                                  vantrel::core::TrayOSDPosition position)
{
    const double x = visibleFrame.x + visibleFrame.width / 2 - width / 2;
    // In a free area at y 0 and 1000 high, a card 200 high gets y 400 when centred, otherwise 1000
    // - 110 - 200 = 690.
    const double y = position == vantrel::core::TrayOSDPosition::center
                         ? visibleFrame.y + visibleFrame.height / 2 - height / 2
                         : visibleFrame.y + visibleFrame.height - bottomInset - height;
    return {x, y, width, height};
}

TrayOSDController::TrayOSDController(platform::Scheduler& scheduler, const ShellScreens& screens,
                                     PanelFactory makePanel)
    : scheduler_(scheduler), mainQueue_(scheduler.mainQueue()), screens_(screens), makePanel_(std::move(makePanel))
{
}

void TrayOSDController::show(TrayOSDKind kind, const vantrel::core::TrayOSDConfig& settings)
{
    const std::optional<ScreenFrames> screen = screens_.mainScreen();
    if (!screen)
        return;
    if (!panel_)
        panel_ = makePanel_();
    // The size read for the frame is the card's, so the card has to be set first.
    panel_->setCard(kind, settings.style);
    panel_->setFrame(trayOSDFrame(screen->visibleFrame, panel_->width(), panel_->height(), settings.position));
    animation_.reset();
    animationTimer_.cancel();
    // animateAlpha() starts from the panel's present alpha, so this must be 0 before the fade in
    // begins.
    panel_->setAlpha(0);
    panel_->orderFront();
    animateAlpha(1, fadeInDuration, Curve::easeOut);

    const std::int64_t generation = ++hideGeneration_;
    mainQueue_->asyncAfter(hideDelay, lifetime_.guard([this, generation] {
        if (generation == hideGeneration_)
            fadeOut(generation);
    }));
}

void TrayOSDController::fadeOut(std::int64_t generation)
{
    if (!panel_ || !panel_->isVisible())
        return;
    animateAlpha(0, fadeOutDuration, Curve::easeIn);
    mainQueue_->asyncAfter(fadeOutDuration, lifetime_.guard([this, generation] {
        // A key pressed during the fade showed the card again: it stays.
        if (generation != hideGeneration_)
            return;
        // The fade takes 9.6 steps of 1/60 s, so its last tick may still be due; it is ended here
        // so that no tick changes the alpha after the reset to 1.
        animation_.reset();
        animationTimer_.cancel();
        panel_->orderOut();
        panel_->setAlpha(1);
    }));
}

void TrayOSDController::animateAlpha(double target, platform::Duration duration, Curve curve)
{
    animation_ = Animation{panel_->alpha(), target, scheduler_.uptime(), duration, curve};
    animationTimer_ = scheduler_.scheduleRepeating(mainQueue_, animationStep, lifetime_.guard([this] {
        animationTick();
    }));
}

void TrayOSDController::animationTick()
{
    if (!animation_ || !panel_)
        return;
    const double elapsed = platform::toSeconds(scheduler_.uptime() - animation_->start);
    // A late tick is clamped to 1, so the alpha ends on the target and not past it.
    const double t = std::clamp(elapsed / platform::toSeconds(animation_->duration), 0.0, 1.0);
    // Halfway through, at t 0.5, easing out has covered 0.75 of the way and easing in 0.25.
    const double eased = animation_->curve == Curve::easeOut ? 1 - (1 - t) * (1 - t) : t * t;
    panel_->setAlpha(animation_->from + (animation_->to - animation_->from) * eased);
    if (t >= 1) {
        animation_.reset();
        animationTimer_.cancel();
    }
}

} // namespace tervalin::app
