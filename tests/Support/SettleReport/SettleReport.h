// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <xcb/xcb.h>

#include <functional>

namespace tervalin::testing {

// Prints "settled" for each message of type _TERVALIN_SETTLE that comes to
// the window `window` names, once the client has handled every event that
// came before it and the server has answered in full every request the
// client made until then. The toolkit reads the server's events in the
// order they came, and hands on what they mean to the widgets (an exposure
// painted, say, which waits on the server) once it has read those at hand,
// so the line is said from the event loop's next turn; and a server stopped
// with an answer half written leaves libxcb holding the connection until
// the rest comes, whatever the client's own part waits on. A test stops the
// server only once the client has said it.
class SettleReport final : public QAbstractNativeEventFilter {
public:
    // `window` is asked at each message: a window of the toolkit's may be
    // made anew while the client runs.
    explicit SettleReport(std::function<xcb_window_t()> window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<xcb_window_t()> window_;
    xcb_atom_t type_ = XCB_ATOM_NONE;
};

} // namespace tervalin::testing
