// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/X11/X11ReplyMemo.h"

#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace platform {

// The running applications of an X session: the processes behind its
// managed client windows (see X11ApplicationDirectory), each listed once.
// An application is a regular one when one of its windows is an ordinary
// window or dialog that does not ask to stay off taskbars; one with only
// panels, docks or such windows is an accessory. X11 cannot hide an
// application as a whole, so none is hidden. On a connection with a reply
// cache the lists are made again only once the server has said that
// something changed (X11ReplyMemo). Every member may be called from any
// thread.
class X11RunningApplications {
public:
    X11RunningApplications(std::shared_ptr<X11ClientList> clients, std::shared_ptr<X11ApplicationDirectory> directory);

    const std::shared_ptr<X11ClientList>& clients() const { return clients_; }
    const std::shared_ptr<X11ApplicationDirectory>& directory() const { return directory_; }

    // In the order their first window was mapped.
    std::vector<RunningApplication> all() const;
    // The application of the active window.
    std::optional<RunningApplication> frontmost() const;
    std::optional<RunningApplication> withProcess(pid_t processIdentifier) const;
    // The client windows of a process, the topmost first.
    std::vector<xcb_window_t> windowsOf(pid_t processIdentifier) const;

private:
    struct Listing {
        std::vector<xcb_window_t> windows;
        std::vector<std::optional<X11WindowOwner>> owners;
    };
    Listing listing(std::vector<xcb_window_t> windows) const;
    std::vector<RunningApplication> applicationsOf(const Listing& listing) const;

    std::vector<RunningApplication> readAll() const;
    std::optional<RunningApplication> readFrontmost() const;
    std::vector<xcb_window_t> readWindowsOf(pid_t processIdentifier) const;

    const std::shared_ptr<X11ClientList> clients_;
    const std::shared_ptr<X11ApplicationDirectory> directory_;
    mutable X11ReplyMemo<bool, std::vector<RunningApplication>> all_;
    mutable X11ReplyMemo<bool, std::optional<RunningApplication>> frontmost_;
    mutable X11ReplyMemo<pid_t, std::vector<xcb_window_t>> windowsOf_;
};

} // namespace platform
