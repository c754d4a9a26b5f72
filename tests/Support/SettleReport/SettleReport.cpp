// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Support/SettleReport/SettleReport.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tervalin::testing {

namespace {

// Interns a marker atom once at construction, matches client messages against it, and answers each
// match from a queued call that makes a round trip to the X server before it prints.
xcb_connection_t* toolkitConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

SettleReport::SettleReport(std::function<xcb_window_t()> window) : window_(std::move(window))
{
    xcb_connection_t* c = toolkitConnection();
    if (c == nullptr)
        return;
    constexpr char name[] = "_TERVALIN_SETTLE";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    type_ = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
}

bool SettleReport::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by SendEvent: such a message arrives as 161 and compares as
    // 33 once masked.
    if (eventType != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* settle = static_cast<const xcb_client_message_event_t*>(message);
    // If interning failed, nothing matches.
    if (type_ == XCB_ATOM_NONE || settle->type != type_ || settle->window != window_())
        return false;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // The server answers requests in order, so this unused reply shows that those made
            // before it are done.
            if (xcb_connection_t* c = toolkitConnection())
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::printf("settled\n");
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace tervalin::testing
