// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/TrayOSDPanel.h"

#include <memory>

namespace tervalin::app {

class TrayOSDView;

// The on-screen display's window on Qt: a frameless, translucent window
// that the window manager leaves alone (so it stands above full-screen
// windows and on every workspace), that never takes the focus and is shown
// without activating the application. Its alpha is the window's opacity.
class QtTrayOSDPanel final : public TrayOSDPanel {
public:
    QtTrayOSDPanel();
    ~QtTrayOSDPanel() override;

    void setCard(TrayOSDKind kind, vantrel::core::TrayOSDStyle style) override;
    double width() const override;
    double height() const override;
    void setFrame(const platform::ScreenRect& frame) override;
    void setAlpha(double alpha) override;
    double alpha() const override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;

    TrayOSDView& view() const { return *view_; }

private:
    std::unique_ptr<TrayOSDView> view_;
};

} // namespace tervalin::app
