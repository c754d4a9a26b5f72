// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/MenuBarHidingController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Hides tray icons by setting a divider's length beyond the main screen's width, and reveals them
// by shrinking it to a handle while the pointer is in a band on the screen. setEnabled stores the
// switch, then installs or removes the divider item. While it is installed, a repeating timer on
// the main queue compares the pointer with the band, flips revealed_ and starts an animation
// towards the matching length.
MenuBarHidingController::MenuBarHidingController(platform::StatusBar& statusBar, platform::Defaults& defaults,
                                                 platform::Scheduler& scheduler, const ShellScreens& screens,
                                                 MenuBarHidingHint& hint, platform::StatusItemImage dividerImage)
    : statusBar_(statusBar), defaults_(defaults), scheduler_(scheduler), screens_(screens), hint_(hint),
      dividerImage_(std::move(dividerImage))
{
}

MenuBarHidingController::~MenuBarHidingController() { hintClose_.cancel(); }

bool MenuBarHidingController::enabled() const { return defaults_.boolValue(enabledKey).value_or(false); }

double MenuBarHidingController::hiddenLength() const
{
    const auto screen = screens_.mainScreen();
    // A screen 1920 wide gives 2120, which is past the 1920 that tucksItemsAway asks for.
    return screen ? screen->frame.width + 200 : lengthWithoutScreen;
}

bool MenuBarHidingController::tucksItemsAway() const
{
    if (!item_)
        return false;
    const auto screen = screens_.mainScreen();
    // Judged by the current length, not by revealed_, so the answer changes partway through an
    // animation.
    return length_.get() >= (screen ? screen->frame.width : lengthWithoutScreen);
}

void MenuBarHidingController::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    try {
        defaults_.set(std::string(enabledKey), enabled);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not store whether tray icons are hidden: ")
                                                  + error.what());
    }
    // Reads the stored value again instead of trusting the argument: after a failed write the item
    // follows what the defaults hold.
    if (this->enabled())
        install();
    else
        remove();
}

void MenuBarHidingController::install()
{
    if (item_)
        return;
    item_ = statusBar_.addItem(platform::StatusItemLength::variable);
    item_->setToolTip(toolTip);
    item_->setImage(dividerImage_);
    revealed_ = false;
    dividerPlace_.reset();
    // Needs item_ in place, since animateLength changes nothing without it. Unanimated, so the
    // icons start out hidden.
    animateLength(hiddenLength(), false);
    startHoverTimer();
    showOnboardingIfNeeded();
}

void MenuBarHidingController::remove()
{
    hoverTimer_.cancel();
    closeOnboarding();
    // A running animation ends by itself and finds no item to change.
    item_.reset();
    revealed_ = false;
    // Set directly, because animateLength ignores requests once the item is gone.
    length_.set(0);
}

void MenuBarHidingController::startHoverTimer()
{
    if (hoverTimer_.isActive())
        return;
    hoverTimer_ =
        scheduler_.scheduleRepeating(scheduler_.mainQueue(), hoverInterval, lifetime_.guard([this] { hoverTick(); }));
}

std::optional<TrayRevealBand> MenuBarHidingController::revealBand()
{
    // A tray that does not say where its icons are (a StatusNotifierItem
    // host) is asked again each time; one that does, after each change.
    if (!dividerPlace_ && item_)
        dividerPlace_ = item_->frame();
    // The band follows the divider's screen; with no known place, or one on no screen, the main
    // screen's band is used without a divider.
    const auto screen = dividerPlace_ ? screens_.screenContaining(*dividerPlace_) : std::nullopt;
    if (screen)
        return TrayRevealBand::around(*screen, dividerPlace_, minimumBandHeight);
    if (const auto main = screens_.mainScreen())
        return TrayRevealBand::around(*main, std::nullopt, minimumBandHeight);
    return std::nullopt;
}

void MenuBarHidingController::hoverTick()
{
    if (!enabled())
        return;
    const auto band = revealBand();
    if (!band)
        return;
    const ScreenPoint pointer = screens_.pointerLocation();
    // Leaving is judged by holds and entering by reveals. A tick that changes neither state starts
    // no animation, so a running one is not restarted.
    if (revealed_) {
        if (band->holds(pointer))
            return;
        revealed_ = false;
        dividerPlace_.reset();
        animateLength(hiddenLength(), true);
    } else if (band->reveals(pointer)) {
        revealed_ = true;
        dividerPlace_.reset();
        animateLength(handleWidth, true);
    }
}

void MenuBarHidingController::animateLength(double target, bool animated)
{
    lengthAnimation_.cancel();
    if (!animated) {
        if (item_)
            length_.set(target);
        return;
    }
    if (!item_)
        return;
    // Starting from the length as it stands lets a reversal midway continue without a jump.
    animationStart_ = length_.get();
    animationTarget_ = target;
    animationStep_ = 0;
    lengthAnimation_ = scheduler_.scheduleRepeating(scheduler_.mainQueue(), animationInterval,
                                                    lifetime_.guard([this] { stepLengthAnimation(); }));
}

void MenuBarHidingController::stepLengthAnimation()
{
    ++animationStep_;
    const double t = std::min(static_cast<double>(animationStep_) / animationSteps, 1.0);
    // Fast at first, then slowing: at t = 0.5 this is 0.875, so going from 1000 to 200 has already
    // reached 300. At t = 1 it is exactly the target.
    const double eased = 1 - std::pow(1 - t, 3);
    if (item_)
        length_.set(animationStart_ + (animationTarget_ - animationStart_) * eased);
    if (t >= 1)
        lengthAnimation_.cancel();
}

void MenuBarHidingController::showOnboardingIfNeeded()
{
    if (defaults_.boolValue(onboardedKey).value_or(false) || !item_)
        return;
    // Marked before it shows, so that no later installation shows it again.
    try {
        // If this write fails the hint still shows, and a later installation may show it again.
        defaults_.set(std::string(onboardedKey), true);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not store the hint's state: ") + error.what());
    }
    hintShown_ = true;
    hint_.show(item_->frame());
    hintClose_ = scheduler_.mainQueue()->asyncAfter(hintDuration, lifetime_.guard([this] { closeOnboarding(); }));
}

void MenuBarHidingController::closeOnboarding()
{
    hintClose_.cancel();
    // Both the timer and remove come here; the flag lets the hint be closed once per showing.
    if (!hintShown_)
        return;
    hintShown_ = false;
    hint_.close();
}

} // namespace tervalin::app
