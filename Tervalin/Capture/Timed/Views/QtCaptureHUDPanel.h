// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Timed/CaptureHUD.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/X11FrameRelease.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class FloatingPanel;
class SymbolView;
} // namespace platform

namespace tervalin::app {

// The capture HUD as a floating panel that never takes focus: a rounded
// translucent strip with the symbol, the title over the live line, and
// Stop, 18 px inside the top right of the primary monitor's free area (or
// out of the recorded region, see captureHUDOrigin).
class QtCaptureHUDPanel final : public CaptureHUDPanel {
public:
    QtCaptureHUDPanel();
    ~QtCaptureHUDPanel() override;

    void show(std::shared_ptr<CaptureHUD> hud, const std::optional<vantrel::core::Rect>& keepClearOf) override;
    void orderOut() override;
    bool hideForCapture() override;
    void whenOffScreen(std::function<void()> done) override;
    void restoreAfterCapture() override;
    bool isShown() const override;

    // For tests.
    platform::FloatingPanel& window() const { return *panel_; }
    QString titleText() const;
    QString detailText() const;
    QPushButton& stopButton() const { return *stop_; }

private:
    void refresh();

    std::unique_ptr<platform::FloatingPanel> panel_;
    platform::SymbolView* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* stop_ = nullptr;
    std::shared_ptr<CaptureHUD> hud_;
    platform::Subscription elapsedWatch_;
    platform::Subscription capturedWatch_;
    bool hiddenForCapture_ = false;
    platform::X11FrameRelease frameRelease_;
};

} // namespace tervalin::app
