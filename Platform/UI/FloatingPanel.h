// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/X11TaskbarMark.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

// A panel of our own over other applications' windows: the window switcher,
// the window previews, the snapping outline. It never takes the keyboard
// focus and never activates our program, so the application the user works
// in keeps both; it stays above normal windows, has no frame, and tells an
// X11 window manager that it is a utility window that belongs on no taskbar
// or pager.
//
// Because the panel is never activated, no click is spent on activating it:
// the first press goes straight to the control under the pointer. Controls
// inside act on the press (mousePressEvent), not on the release, so that a
// quick click lands even when the panel goes away under the release.
//
// The panel paints nothing itself (its background is transparent); its
// content draws the shape. It is made once and reused: orderFront() shows it
// where its geometry says, orderOut() hides it. It can tell its owner when
// the pointer comes over it and leaves it, which the toolkit knows for our
// own windows whatever the desktop tells of the pointer. Main thread only.
class FloatingPanel : public QWidget {
    Q_OBJECT

public:
    FloatingPanel();
    ~FloatingPanel() override;

    // Shows the panel (or keeps it shown) in front of the normal windows,
    // without activating anything.
    void orderFront();
    // Hides it; it keeps its content for the next orderFront().
    void orderOut();
    bool isShown() const { return isVisible(); }

    // Called with true when the pointer comes over the panel (its content
    // included) and with false when it leaves it or the panel is hidden
    // under it; one handler at a time, none to stop.
    void setPointerTracking(std::function<void(bool inside)> handler);
    bool isPointerInside() const { return pointerInside_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setPointerInside(bool inside);

    std::function<void(bool)> pointerTracking_;
    bool pointerInside_ = false;
    X11TaskbarMark taskbarMark_{*this};
};

} // namespace platform
