// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11WindowRequests.h"

#include "Platform/X11/X11Properties.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// EWMH: the request comes from a pager, acting for the user.
constexpr std::uint32_t fromPager = 2;
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t removeState = 0;
constexpr std::uint32_t northWestGravity = 1;
// Bits 8 to 11 of the _NET_MOVERESIZE_WINDOW flags say which of x, y, width and height the message
// gives; the window manager ignores a field whose bit is clear. Below them sits the gravity, above
// them the source at bit 12, so a pager's move and resize together make 1 + 3840 + 8192 = 12033
// (0x2F01).
constexpr std::uint32_t moveResizeX = 1u << 8;
constexpr std::uint32_t moveResizeY = 1u << 9;
constexpr std::uint32_t moveResizeWidth = 1u << 10;
constexpr std::uint32_t moveResizeHeight = 1u << 11;

} // namespace

X11WindowRequests::X11WindowRequests(std::shared_ptr<X11ClientList> clients) : clients_(std::move(clients)) {}

// The event goes to the root window, where the window manager listens, while its window field
// names the client it is about. No reply comes back, so callers learn only that the request was
// sent.
void X11WindowRequests::sendToRoot(xcb_window_t window, std::string_view type, std::uint32_t d0, std::uint32_t d1,
                                   std::uint32_t d2, std::uint32_t d3, std::uint32_t d4) const
{
    auto& connection = *clients_->connection();
    xcb_client_message_event_t message;
    // The whole event goes over the wire as it lies in memory, so fields left unset, such as the
    // sequence number, must not carry stray stack bytes.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atoms().get(type);
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    // These two masks are the ones a window manager selects on the root, so the event reaches it
    // there and not the client.
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb only buffers the request; without the flush a caller that then waits for the effect
    // could wait for something never sent.
    connection.flush();
}

bool X11WindowRequests::activate(xcb_window_t window) const
{
    if (!clients_->supports("_NET_ACTIVE_WINDOW"))
        return false;
    // The last value is the requester's own active window, and there is none to name.
    sendToRoot(window, "_NET_ACTIVE_WINDOW", fromPager, XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    return true;
}

bool X11WindowRequests::minimize(xcb_window_t window) const
{
    // Sent without asking supports(), so the result is true whatever the window manager makes of
    // it.
    sendToRoot(window, "WM_CHANGE_STATE", iconicState);
    return true;
}

bool X11WindowRequests::close(xcb_window_t window) const
{
    if (clients_->supports("_NET_CLOSE_WINDOW")) {
        // Here the time comes before the source, the reverse of _NET_ACTIVE_WINDOW; swapping them
        // would give a wrong source.
        sendToRoot(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, fromPager);
        return true;
    }
    auto& connection = *clients_->connection();
    const X11Properties properties(connection);
    const xcb_atom_t deleteWindow = connection.atoms().get("WM_DELETE_WINDOW");
    const auto protocols = properties.atoms(window, "WM_PROTOCOLS");
    // A client that does not list WM_DELETE_WINDOW, or whose WM_PROTOCOLS cannot be had, has not
    // agreed to be asked, so nothing is sent.
    if (!protocols || std::find(protocols->begin(), protocols->end(), deleteWindow) == protocols->end())
        return false;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atoms().get("WM_PROTOCOLS");
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected. It goes to the window itself, not to the
    // root as in sendToRoot.
    xcb_send_event(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    connection.flush();
    return true;
}

// Sends up to three messages on one connection, which keeps their order: the states that pin the
// window are removed first, then the new geometry follows. It does not wait in between, so a true
// result says only that all were sent.
bool X11WindowRequests::moveResize(const X11ClientWindow& window, std::optional<X11WindowRect> frame, bool move,
                                   bool resize) const
{
    if (!frame || (!move && !resize) || !clients_->supports("_NET_MOVERESIZE_WINDOW"))
        return false;
    // One _NET_WM_STATE message can change two states, so both directions go together even when
    // just one is set; removing a state that is not set changes nothing.
    if (window.maximizedVertically || window.maximizedHorizontally)
        sendToRoot(window.id, "_NET_WM_STATE", removeState,
                   clients_->connection()->atoms().get("_NET_WM_STATE_MAXIMIZED_VERT"),
                   clients_->connection()->atoms().get("_NET_WM_STATE_MAXIMIZED_HORZ"), fromPager);
    if (window.fullscreen)
        sendToRoot(window.id, "_NET_WM_STATE", removeState,
                   clients_->connection()->atoms().get("_NET_WM_STATE_FULLSCREEN"), 0, fromPager);

    // With north-west gravity the position is the frame's top-left corner;
    // the size is always the client area's.
    std::uint32_t flags = northWestGravity | (fromPager << 12);
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (move)
        flags |= moveResizeX | moveResizeY;
    if (resize) {
        flags |= moveResizeWidth | moveResizeHeight;
        // Takes the decorations off the frame's size: a frame 800 wide with borders of 1 on each
        // side asks for a client width of 798. A frame smaller than its decorations gives 1, since
        // X allows no window of zero size.
        width = std::max(1, frame->width - static_cast<std::int32_t>(window.extents.left + window.extents.right));
        height = std::max(1, frame->height - static_cast<std::int32_t>(window.extents.top + window.extents.bottom));
    }
    // x and y are passed even for a resize alone, where their clear bits make them ignored. The
    // casts keep the bit pattern of a negative position: -10 travels as 4294967286 and is read
    // back as -10.
    sendToRoot(window.id, "_NET_MOVERESIZE_WINDOW", flags, static_cast<std::uint32_t>(frame->x),
               static_cast<std::uint32_t>(frame->y), static_cast<std::uint32_t>(width),
               static_cast<std::uint32_t>(height));
    return true;
}

bool X11WindowRequests::activateAndWait(xcb_window_t window, const X11ClientReader& reader, Duration limit) const
{
    if (!activate(window))
        return false;
    // The outcome of the wait is dropped on purpose: running into the limit still returns true,
    // because the request was taken.
    waitUntil(
        [&] {
            if (clients_->activeWindow() != window)
                return false;
            const auto now = reader.read(window, X11ClientFields::state);
            // A window that can no longer be read ends the wait too, as there is nothing left to
            // see restored.
            return !now || !now->hidden;
        },
        limit);
    return true;
}

// Blocks the calling thread. The condition is tested before the clock, so it runs at least once
// even with a limit of zero, and once more after the last sleep. A slow condition can overrun the
// limit, as it is not interrupted.
bool X11WindowRequests::waitUntil(const std::function<bool()>& condition, Duration limit)
{
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace platform
