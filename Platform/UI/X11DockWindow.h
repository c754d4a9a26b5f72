// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace platform {

// A rectangle of the X root window, in pixels, origin top left.
struct X11Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const X11Area&) const = default;
};

// _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end
// of each (left_start_y, left_end_y, right_start_y, right_end_y,
// top_start_x, top_end_x, bottom_start_x, bottom_end_x).
using X11Strut = std::array<std::uint32_t, 12>;

// The room a dock window at `panel` reserves: the edge of its monitor it
// lies against (the bottom for a bar across the monitor, else the left or
// right), over the monitor's span only. The window manager counts a strut
// from the edge of the whole root window, so an edge that another monitor
// lies beyond (between two monitors side by side) cannot be reserved:
// nothing then, as for a panel on no monitor.
std::optional<X11Strut> dockStrut(const X11Area& panel, const std::vector<X11Area>& monitors, int rootWidth,
                                  int rootHeight);

// The room that this process's dock windows (_NET_WM_WINDOW_TYPE_DOCK)
// reserve at the screen's edges, so that the window manager keeps maximised
// windows off it. Works on a connection of its own; does nothing without
// one.
class X11DockWindow {
public:
    // The display of that name; empty: the one DISPLAY names.
    explicit X11DockWindow(const std::string& displayName = {});
    ~X11DockWindow();
    X11DockWindow(const X11DockWindow&) = delete;
    X11DockWindow& operator=(const X11DockWindow&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    // Reserves the edge the window at `panel` lies against, among the
    // session's `monitors`; or releases it.
    void reserve(std::uint32_t window, const X11Area& panel, const std::vector<X11Area>& monitors);
    void release(std::uint32_t window);
    // Puts the window on every virtual desktop (_NET_WM_DESKTOP 0xFFFFFFFF
    // and _NET_WM_STATE_STICKY), so that each desktop has it and keeps its
    // edge reserved. Called just before the window is mapped: the window
    // manager reads both as it takes the window on, and forgets them when
    // the window is withdrawn. Returns once the server has them, so a map
    // request sent afterwards on another connection finds them there.
    void keepOnEveryDesktop(std::uint32_t window);

private:
    std::shared_ptr<X11Connection> connection_;
};

} // namespace platform
