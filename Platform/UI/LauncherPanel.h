// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>

namespace platform {

// The start launcher's window: a frameless panel above normal windows, on
// no taskbar or pager, which (unlike FloatingPanel) takes the keyboard
// focus while it is shown, so the user can type into it at once. It is made
// once and reused for every showing. Main thread only.
class LauncherPanel {
public:
    virtual ~LauncherPanel() = default;

    // Where the panel goes, in display space (DisplayRect).
    virtual void setFrame(const DisplayRect& frame) = 0;
    virtual DisplayRect frame() const = 0;
    // Shows the panel in front and gives it the keyboard focus, taken from
    // whichever program had it.
    virtual void orderFrontAndMakeKey() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // Whether it has the keyboard focus.
    virtual bool isKey() const = 0;
    // A panel that ignores the pointer lets clicks through to what lies
    // below.
    virtual void setIgnoresMouseEvents(bool ignores) = 0;
    virtual void setAlpha(double alpha) = 0;
    // Takes the alpha to `alpha` over `duration`, then calls `completion` on
    // the main queue, never inside this call. Without a compositor the
    // change is at once.
    virtual void fadeTo(double alpha, Duration duration, std::function<void()> completion) = 0;
    // Builds and lays out the content as a showing would, without showing
    // anything or taking the focus.
    virtual void prepareContent() = 0;
    // Called when the panel loses the keyboard focus; one handler at a time.
    virtual void setResignKeyHandler(std::function<void()> handler) = 0;
};

} // namespace platform
