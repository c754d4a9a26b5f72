// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ToastController.h"

#include <memory>

class QLabel;
class QPropertyAnimation;

namespace platform {
class FloatingPanel;
class SymbolView;
} // namespace platform

namespace tervalin::app {

// The toast as a floating panel that input passes through (an empty X input
// shape): a capsule with a green symbol and the message. Its fades change
// the window's opacity, which shows only under a compositor; without one it
// simply appears and goes.
class QtToastPanel final : public ToastPanel {
public:
    static constexpr int distanceAboveBottom = 90;

    QtToastPanel();
    ~QtToastPanel() override;

    void orderFront(const std::string& message, const std::string& symbol) override;
    void fadeIn(platform::Duration duration) override;
    void fadeOut(platform::Duration duration, std::function<void()> done) override;
    void orderOut() override;

    // For tests.
    platform::FloatingPanel& window() const { return *panel_; }

private:
    void animateOpacity(platform::Duration duration, double to, std::function<void()> done);

    std::unique_ptr<platform::FloatingPanel> panel_;
    platform::SymbolView* symbol_ = nullptr;
    QLabel* message_ = nullptr;
    QPropertyAnimation* animation_ = nullptr;
};

} // namespace tervalin::app
