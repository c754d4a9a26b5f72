// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11FrameRelease.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

xcb_connection_t* toolkitConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether the event came after the request of that sequence number was
// carried out; the numbers count in 32 bits and go round.
bool toldSince(const xcb_generic_event_t& event, std::uint32_t sequence)
{
    return static_cast<std::int32_t>(event.full_sequence - sequence) >= 0;
}

} // namespace

X11FrameRelease::X11FrameRelease() : x11_(toolkitConnection() != nullptr)
{
    limit_.setSingleShot(true);
    QObject::connect(&limit_, &QTimer::timeout, [this] { release(); });
    if (x11_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameRelease::~X11FrameRelease()
{
    if (x11_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11FrameRelease::unmapped(std::uint32_t window)
{
    xcb_connection_t* connection = x11_ ? toolkitConnection() : nullptr;
    if (connection == nullptr || window == XCB_WINDOW_NONE)
        return;
    window_ = window;
    // Asked after the toolkit's unmap on the same connection: its answer
    // comes once the server has carried out the unmap, and names the parent
    // the window has then.
    const xcb_query_tree_cookie_t question = xcb_query_tree(connection, window);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, question, nullptr);
    if (tree != nullptr && tree->parent != tree->root) {
        root_ = tree->root;
        framedSince_ = question.sequence;
    } else {
        framedSince_.reset();
    }
    std::free(tree);
}

void X11FrameRelease::whenReleased(std::function<void()> done)
{
    if (!framedSince_) {
        done();
        return;
    }
    waiting_.push_back(std::move(done));
    if (!limit_.isActive())
        limit_.start(releaseLimit);
}

bool X11FrameRelease::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!framedSince_ || eventType != "xcb_generic_event_t")
        return false;
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_REPARENT_NOTIFY) {
        const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (reparent.window == window_ && reparent.parent == root_ && toldSince(event, *framedSince_))
            release();
    } else if (type == XCB_DESTROY_NOTIFY) {
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_)
            release();
    }
    return false;
}

void X11FrameRelease::release()
{
    framedSince_.reset();
    limit_.stop();
    for (auto& done : std::exchange(waiting_, {}))
        done();
}

} // namespace platform
