// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace tervalin::app {

// One toast panel on screen. It never takes focus and lets every click
// through to the window beneath it.
class ToastPanel {
public:
    virtual ~ToastPanel() = default;

    // Shows the message with its symbol, fully transparent, centred 90 px
    // above the bottom of the primary screen's free area.
    virtual void orderFront(const std::string& message, const std::string& symbol) = 0;
    virtual void fadeIn(platform::Duration duration) = 0;
    // Fades to transparent, then calls `done`.
    virtual void fadeOut(platform::Duration duration, std::function<void()> done) = 0;
    // Hides it at once: off the screen when this returns.
    virtual void orderOut() = 0;
};

// The application's one toast: a new one replaces the one on screen at
// once; each fades in, stays for its duration and fades out. Main queue
// only.
class ToastController {
public:
    static constexpr platform::Duration fadeInDuration = platform::seconds(0.18);
    static constexpr platform::Duration fadeOutDuration = platform::seconds(0.3);

    using PanelFactory = std::function<std::unique_ptr<ToastPanel>()>;

    ToastController(std::shared_ptr<platform::Queue> mainQueue, PanelFactory makePanel);
    ~ToastController();
    ToastController(const ToastController&) = delete;
    ToastController& operator=(const ToastController&) = delete;

    void present(const std::string& message, const std::string& symbol, platform::Duration duration);
    // Hides the toast at once, before a still or a recording reads the
    // screen: X11 cannot leave a window out of a capture. On return the
    // X server has unmapped it.
    void hideForCapture();
    bool isShowing() const { return current_ != nullptr; }

private:
    struct Shown;

    std::shared_ptr<platform::Queue> mainQueue_;
    PanelFactory makePanel_;
    std::shared_ptr<Shown> current_;
};

} // namespace tervalin::app
