// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ToastController.h"

namespace tervalin::app {

// A toast that was shown; it stays alive until its fade-out has ended, also
// after a newer one replaced it.
struct ToastController::Shown {
    std::unique_ptr<ToastPanel> panel;
    platform::WorkItem fadeOut;
};

ToastController::ToastController(std::shared_ptr<platform::Queue> mainQueue, PanelFactory makePanel)
    : mainQueue_(std::move(mainQueue)), makePanel_(std::move(makePanel))
{
}

ToastController::~ToastController()
{
    if (current_) {
        current_->fadeOut.cancel();
        current_->panel->orderOut();
    }
}

void ToastController::present(const std::string& message, const std::string& symbol, platform::Duration duration)
{
    if (current_)
        current_->panel->orderOut();
    auto shown = std::make_shared<Shown>();
    shown->panel = makePanel_();
    shown->panel->orderFront(message, symbol);
    shown->panel->fadeIn(fadeInDuration);
    current_ = shown;

    std::weak_ptr<Shown> weakShown = shown;
    // The controller lives as long as the application; the toast it
    // scheduled for is held weakly and outlives its replacement only until
    // its own fade-out ends.
    shown->fadeOut = mainQueue_->asyncAfter(duration, [this, weakShown] {
        const std::shared_ptr<Shown> ending = weakShown.lock();
        if (!ending)
            return;
        ending->panel->fadeOut(fadeOutDuration, [this, weakShown] {
            const std::shared_ptr<Shown> faded = weakShown.lock();
            if (!faded)
                return;
            faded->panel->orderOut();
            if (current_ == faded)
                current_.reset();
        });
    });
}

void ToastController::hideForCapture()
{
    if (!current_)
        return;
    current_->fadeOut.cancel();
    current_->panel->orderOut();
    current_.reset();
}

} // namespace tervalin::app
