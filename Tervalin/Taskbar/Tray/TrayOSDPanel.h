// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TrayOSDControlling.h"

#include "Platform/UI/StatusBar.h"
#include "VantrelCore/Config/TrayConfig.h"

namespace tervalin::app {

// The on-screen display's window: a floating panel over everything, on
// every workspace, that never takes the focus nor activates the
// application. It shows one card at a time and keeps it between showings.
// Main thread only.
class TrayOSDPanel {
public:
    virtual ~TrayOSDPanel() = default;

    virtual void setCard(TrayOSDKind kind, vantrel::core::TrayOSDStyle style) = 0;
    // The card's size, in the desktop's device-independent pixels.
    virtual double width() const = 0;
    virtual double height() const = 0;
    // Global coordinates, top-left origin.
    virtual void setFrame(const platform::ScreenRect& frame) = 0;
    // 0 transparent to 1 opaque.
    virtual void setAlpha(double alpha) = 0;
    virtual double alpha() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
};

} // namespace tervalin::app
