// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11ReplyMemo.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class SerialQueueThread;

// One monitor as RandR describes it, in root coordinates.
struct X11Monitor {
    std::string name;
    X11WindowRect bounds;
    bool primary = false;

    bool operator==(const X11Monitor&) const = default;
};

// The displays of an X session: its RandR monitors (the whole screen as one
// display where RandR has none), RandR's primary one first, else the one at
// the root's origin. Display space turns over on the bottom edge of the
// lowest monitor (DesktopSpace::below), whichever is primary. A display's
// visible frame is its monitor less the struts that docks and panels
// reserve (_NET_WM_STRUT_PARTIAL, _NET_WM_STRUT), or, where none reserves
// any, less what the work area of the current desktop leaves out. X
// clients draw in device pixels, which display space counts in; a
// display's backing scale factor is how a toolkit scales our windows on it
// (ScaleOf, by the monitor's name; 1 without one), by which sizes given in
// points are laid out in those pixels. A display's id is a hash of its
// monitor's name, so it stays the same from one session to the next.
//
// Changes of the arrangement arrive as RandR notices, and as the root
// window's ConfigureNotify, which is all the server sends when a monitor is
// set or deleted by name; each makes a thread of the list's own compare the
// monitors with those it saw before and announce, for every display the
// change touched, a begin notice and then what happened to it (added,
// removed, moved, resized). On a connection with a
// reply cache the monitors are read again only once the server has said
// that something changed; between changes the thread sleeps. The scales
// are asked of the toolkit at every reading: it learns of theirs (a new
// DPI, a monitor it meets late) by its own ways, of which the server says
// nothing. Every member may be called from any thread.
class X11DisplayList final : public DisplayList, public DisplayReconfiguration {
public:
    // The scale of the monitor of that name; called on any thread.
    using ScaleOf = std::function<double(const std::string& monitorName)>;

    // On the connection whose events `pump` reads.
    explicit X11DisplayList(std::shared_ptr<X11EventPump> pump, ScaleOf scaleOf = {});
    ~X11DisplayList() override;
    X11DisplayList(const X11DisplayList&) = delete;
    X11DisplayList& operator=(const X11DisplayList&) = delete;

    std::vector<DisplayScreen> screens() const override;
    // The display holding the centre of the active window, else the first.
    std::optional<DisplayScreen> mainScreen() const override;
    DesktopSpace space() const override;
    [[nodiscard]] Subscription observeReconfiguration(
        std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler) override;

    // The monitors in the order of screens().
    std::vector<X11Monitor> monitors() const;
    static DisplayID displayID(std::string_view monitorName);

private:
    // What the server says of the displays: their monitors, and each one's
    // frames.
    struct Arrangement {
        std::vector<X11Monitor> monitors;
        std::vector<DisplayScreen> screens;
    };

    // Each monitor's display, at the scale of 1.
    std::vector<DisplayScreen> screensOf(const std::vector<X11Monitor>& monitors) const;
    // The screens with the scale of each one's monitor now.
    std::vector<DisplayScreen> scaled(std::vector<DisplayScreen> screens,
                                      const std::vector<X11Monitor>& monitors) const;
    std::vector<X11Monitor> readMonitors() const;
    // The list's thread.
    void arrangementChanged();

    const std::shared_ptr<X11EventPump> pump_;
    const ScaleOf scaleOf_;
    const std::shared_ptr<X11ClientList> clients_;
    const X11ClientReader reader_;
    std::shared_ptr<SerialQueueThread> worker_;
    SimObserverList<DisplayReconfigurationNotice> observers_;
    std::vector<X11Monitor> seen_; // the worker's
    mutable X11ReplyMemo<bool, std::vector<X11Monitor>> monitors_;
    // Kept while the server says nothing new; the scales are the toolkit's,
    // which hears of their changes on its own and tells the server nothing,
    // and are asked at every reading.
    mutable X11ReplyMemo<bool, Arrangement> arrangement_;
    Subscription subscription_;
};

} // namespace platform
