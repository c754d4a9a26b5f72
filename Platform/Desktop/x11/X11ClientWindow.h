// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11AtomCache.h"
#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// A rectangle in root-window coordinates: origin at the top left of the
// screen, y downwards, in pixels (which the desktop's points are on X11).
struct X11WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::int32_t maxX() const { return x + width; }
    std::int32_t maxY() const { return y + height; }
    bool operator==(const X11WindowRect&) const = default;
};

// What the window manager adds around a client window (_NET_FRAME_EXTENTS).
struct X11FrameExtents {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;

    bool operator==(const X11FrameExtents&) const = default;
};

// What a window is for, from the first type of _NET_WM_WINDOW_TYPE this
// desktop knows; a window without one is normal (a transient one a dialog,
// as EWMH says, but nothing here needs that difference).
enum class X11WindowKind { normal, dialog, utility, toolbar, menu, splash, dock, desktop, notification };

// The kind of the first type in a _NET_WM_WINDOW_TYPE list that this
// desktop knows.
X11WindowKind x11WindowKind(const std::vector<std::uint32_t>& types, X11AtomCache& atoms);

// One managed client window as the X server and the window manager describe
// it at one moment.
struct X11ClientWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    // _NET_WM_NAME, else WM_NAME.
    std::optional<std::string> title;
    X11WindowKind kind = X11WindowKind::normal;
    // Minimised: _NET_WM_STATE_HIDDEN, or ICCCM's iconic state under a
    // window manager that keeps no EWMH state.
    bool hidden = false;
    bool skipTaskbar = false;
    bool maximizedVertically = false;
    bool maximizedHorizontally = false;
    bool fullscreen = false;
    // Its virtual desktop; 0xFFFFFFFF on all of them; nothing when the
    // window manager keeps no desktops.
    std::optional<std::uint32_t> desktop;
    X11FrameExtents extents;
    // The client area, in root coordinates.
    X11WindowRect client;
    // Mapped with all its ancestors: drawn unless covered.
    bool viewable = false;
    // Managed by a window manager: it carries ICCCM's WM_STATE.
    bool managed = false;
    // Whether the window manager offers to close it (_NET_WM_ALLOWED_ACTIONS);
    // nothing when it does not say.
    std::optional<bool> closable;
    // _NET_WM_WINDOW_OPACITY from 0 to 1; nothing when it does not say.
    std::optional<double> opacity;
    // The smallest and largest client area its application allows
    // (WM_NORMAL_HINTS); nothing without such a limit.
    std::optional<X11WindowRect> minimumSize;
    std::optional<X11WindowRect> maximumSize;

    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    // What the user sees: the client area with its decorations.
    X11WindowRect frame() const;
    bool isOnDesktop(std::optional<std::uint32_t> current) const;
};

// The window of an application that has its focus, among its windows (the
// topmost first): the active window when it is one of them and not
// minimised, else the topmost ordinary window that is not minimised;
// nothing without one.
std::optional<xcb_window_t> x11FocusedWindow(const std::vector<X11ClientWindow>& windows,
                                             std::optional<xcb_window_t> activeWindow);

// Which parts of a client window a read asks for; a bit set. Whether the
// window is viewable, and whether it is still there, are always read.
struct X11ClientFields {
    X11ClientFields() = delete;

    static constexpr std::uint32_t title = 1u << 0;
    static constexpr std::uint32_t kind = 1u << 1;
    // hidden, skipTaskbar, maximised, fullscreen, managed
    static constexpr std::uint32_t state = 1u << 2;
    static constexpr std::uint32_t desktop = 1u << 3;
    // client and extents
    static constexpr std::uint32_t frame = 1u << 4;
    static constexpr std::uint32_t closable = 1u << 5;
    static constexpr std::uint32_t opacity = 1u << 6;
    // minimumSize, maximumSize
    static constexpr std::uint32_t sizeLimits = 1u << 7;
    static constexpr std::uint32_t all = (1u << 8) - 1;
};

// Reads client windows, many in one round trip. Fields not asked for keep
// their defaults. Every member may be called from any thread.
class X11ClientReader {
public:
    // Questions sent to the server whose answers answers() collects, so
    // that a caller can wait for other answers meanwhile. One thread at a
    // time.
    class Pending {
    public:
        Pending(Pending&&) noexcept;
        Pending& operator=(Pending&&) noexcept;
        ~Pending();

    private:
        friend class X11ClientReader;
        struct Questions;
        explicit Pending(std::unique_ptr<Questions> questions);
        std::unique_ptr<Questions> questions_;
    };

    explicit X11ClientReader(std::shared_ptr<X11Connection> connection);

    // One answer per window, in order; nothing for a window that is gone.
    std::vector<std::optional<X11ClientWindow>> read(const std::vector<xcb_window_t>& windows,
                                                     std::uint32_t fields = X11ClientFields::all) const;
    std::optional<X11ClientWindow> read(xcb_window_t window, std::uint32_t fields = X11ClientFields::all) const;
    // read() in two steps: the questions go out now, the answers are
    // collected later.
    Pending ask(const std::vector<xcb_window_t>& windows, std::uint32_t fields = X11ClientFields::all) const;
    std::vector<std::optional<X11ClientWindow>> answers(Pending pending) const;

private:
    const std::shared_ptr<X11Connection> connection_;
};

} // namespace platform
