// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11DockWindow.h"

#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Properties.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Works out which screen edge a dock panel takes up and tells the window manager through window
// properties. dockStrut is pure geometry on root-window rectangles; reserve writes its result, or
// calls release when there is none. The window methods share the connection opened in the
// constructor and return at once without one or for window 0. xcb queues requests, so each method
// ends by flushing or by waiting for a reply.
enum class Edge { bottom, left, right };

// Ends are exclusive: 0 to 1920 and 1920 to 3840 only touch.
bool overlaps(int start, int end, int otherStart, int otherEnd) { return start < otherEnd && otherStart < end; }

// A negative length would wrap to a huge unsigned reservation, so it becomes 0.
std::uint32_t cardinal(int value) { return static_cast<std::uint32_t>(std::max(value, 0)); }

} // namespace

std::optional<X11Strut> dockStrut(const X11Area& panel, const std::vector<X11Area>& monitors, int rootWidth,
                                  int rootHeight)
{
    // The centre picks the monitor, so a panel partly over a neighbour still has one home.
    const int centreX = panel.x + panel.width / 2;
    const int centreY = panel.y + panel.height / 2;
    const auto home = std::find_if(monitors.begin(), monitors.end(), [&](const X11Area& monitor) {
        return monitor.x <= centreX && centreX < monitor.right() && monitor.y <= centreY && centreY < monitor.bottom();
    });
    if (home == monitors.end() || panel.width <= 0 || panel.height <= 0)
        return std::nullopt;
    const X11Area& monitor = *home;

    Edge edge = Edge::bottom;
    // Bottom needs both full width and reaching the monitor's lower edge; a 64-pixel-wide panel at
    // the monitor's own x counts as left.
    if (panel.width < monitor.width || panel.bottom() < monitor.bottom())
        edge = panel.x <= monitor.x ? Edge::left : Edge::right;

    // Another monitor beyond the edge, within the strip's span, would lose
    // room to a strut counted from the root's edge.
    for (const X11Area& other : monitors) {
        if (other == monitor)
            continue;
        switch (edge) {
        case Edge::bottom:
            // A monitor below but off to the side shares no columns and does not prevent the
            // reservation.
            if (other.y >= monitor.bottom() && overlaps(monitor.x, monitor.right(), other.x, other.right()))
                return std::nullopt;
            break;
        case Edge::left:
            if (other.right() <= monitor.x && overlaps(monitor.y, monitor.bottom(), other.y, other.bottom()))
                return std::nullopt;
            break;
        case Edge::right:
            if (other.x >= monitor.right() && overlaps(monitor.y, monitor.bottom(), other.y, other.bottom()))
                return std::nullopt;
            break;
        }
    }

    X11Strut strut{};
    switch (edge) {
    case Edge::bottom:
        // Measured from the root's bottom: height 1080 with the panel at y 1040 gives 40. Span
        // ends are inclusive, so a monitor 1920 wide at x 0 gives 0 to 1919.
        strut[3] = cardinal(rootHeight - panel.y);
        strut[10] = cardinal(monitor.x);
        strut[11] = cardinal(monitor.right() - 1);
        break;
    case Edge::left:
        strut[0] = cardinal(panel.right());
        strut[4] = cardinal(monitor.y);
        strut[5] = cardinal(monitor.bottom() - 1);
        break;
    case Edge::right:
        strut[1] = cardinal(rootWidth - panel.x);
        strut[6] = cardinal(monitor.y);
        strut[7] = cardinal(monitor.bottom() - 1);
        break;
    }
    return strut;
}

X11DockWindow::X11DockWindow(const std::string& displayName)
{
    try {
        connection_ = X11Connection::open(displayName);
    } catch (const X11Error&) {
        connection_.reset();
    }
}

X11DockWindow::~X11DockWindow() = default;

void X11DockWindow::reserve(std::uint32_t window, const X11Area& panel, const std::vector<X11Area>& monitors)
{
    if (!connection_ || window == 0)
        return;
    const xcb_screen_t& screen = connection_->screen();
    const auto strut = dockStrut(panel, monitors, screen.width_in_pixels, screen.height_in_pixels);
    if (!strut) {
        // Drops a strut left from the panel's earlier place.
        release(window);
        return;
    }
    const X11Properties properties(*connection_);
    properties.setCardinals(window, "_NET_WM_STRUT_PARTIAL", std::vector<std::uint32_t>(strut->begin(), strut->end()));
    // For window managers that know only the older form.
    properties.setCardinals(window, "_NET_WM_STRUT", std::vector<std::uint32_t>(strut->begin(), strut->begin() + 4));
    connection_->flush();
}

void X11DockWindow::release(std::uint32_t window)
{
    if (!connection_ || window == 0)
        return;
    for (const char* name : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"})
        xcb_delete_property(connection_->get(), window, connection_->atoms().get(name));
    connection_->flush();
}

void X11DockWindow::keepOnEveryDesktop(std::uint32_t window)
{
    if (!connection_ || window == 0)
        return;
    constexpr std::uint32_t everyDesktop = 0xFFFFFFFF;
    const X11Properties properties(*connection_);
    properties.setCardinals(window, "_NET_WM_DESKTOP", {everyDesktop});
    // The toolkit adds its own states to these when it maps the window.
    std::vector<xcb_atom_t> states = properties.atoms(window, "_NET_WM_STATE").value_or(std::vector<xcb_atom_t>{});
    const xcb_atom_t sticky = connection_->atoms().get("_NET_WM_STATE_STICKY");
    if (std::find(states.begin(), states.end(), sticky) == states.end()) {
        // Appended to the list just read, so states already on the window are written back with
        // it.
        states.push_back(sticky);
        properties.setAtoms(window, "_NET_WM_STATE", states);
    }
    // The server handles a connection's requests in order, so a reply to this query means the
    // requests above have been processed. The answer itself is unused; a failed connection gives
    // null, which free accepts.
    free(xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), nullptr));
}

} // namespace platform
