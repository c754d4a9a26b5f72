// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace platform {

// Keeps a window of ours that the toolkit maps off the taskbar and the
// pager through the window manager's _NET_WM_STATE, on the toolkit's own
// connection and never waiting on the X server: such a window opens under
// the user's key, and a busy server would hold the main thread. The state's
// atoms are interned once per process, asked for as the first mark is made
// and known once the server's answer is in. A window shown before that gets
// its state once the server has it on screen, through the request that the
// window manager answers for a window it manages. Does nothing off X11.
// Main thread only.
class X11TaskbarMark final : public QObject {
public:
    // The window outlives the mark.
    explicit X11TaskbarMark(QWidget& window);

    // From the window's show event, before the toolkit maps it: the window
    // manager reads the state as it takes the window on. The window
    // manager has cleared the state of a window it let go, so nobody
    // else's state is lost.
    void beforeMap();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWatching();

    QWidget& window_;
    // The window shown before the atoms were known, until the server has
    // it on screen.
    QPointer<QWindow> awaitingScreen_;
};

} // namespace platform
