// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Desktop/x11/DesktopEntryIndex.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace platform {

// Who made a window: its process, and the names it gives its application.
// None of it changes while the window exists.
struct X11WindowOwner {
    // 0 when the server cannot tell and the window does not say, or when
    // the window comes from another machine.
    pid_t processIdentifier = 0;
    // The other machine a window comes from: its WM_CLIENT_MACHINE when that
    // names another host; empty when the server knows the connection is not
    // a local one and the window names no machine.
    std::optional<std::string> remoteMachine;
    std::optional<X11WindowClass> windowClass;
    std::optional<std::string> gtkApplicationId;
    // What the system said of that process when the window was first met:
    // its program, its user and when it started.
    std::optional<std::filesystem::path> executable;
    std::optional<uid_t> userIdentifier;
    std::optional<std::uint64_t> startTicks;

    bool operator==(const X11WindowOwner&) const = default;
};

// The applications behind an X session's windows. An application is one
// process: its id comes from the X resource extension (or _NET_WM_PID), its
// bundle identifier, name and icon from its desktop entry (DesktopEntryIndex),
// and without one its identifier and name from its WM_CLASS class; its
// program and user from /proc.
// Owners are remembered per window until forgotten, the facts of their
// processes with them, so that listing the windows again reads nothing
// twice. Every member may be called from any thread.
class X11ApplicationDirectory {
public:
    explicit X11ApplicationDirectory(std::shared_ptr<X11Connection> connection);
    X11ApplicationDirectory(std::shared_ptr<X11Connection> connection, DesktopEntryIndex index);

    // One per window, in order, read in one round trip for the windows not
    // met before; nothing for a window that is gone or names neither its
    // class nor its process.
    std::vector<std::optional<X11WindowOwner>> owners(const std::vector<xcb_window_t>& windows);
    std::optional<X11WindowOwner> owner(xcb_window_t window);
    // Keeps what it knows of these windows only.
    void retainOnly(const std::vector<xcb_window_t>& windows);
    // The windows met so far that the process made, asking the server
    // nothing: some may be gone, and newer ones are missing.
    std::vector<xcb_window_t> knownWindowsOf(pid_t processIdentifier);

    // The owner's application as an ordinary one (its activation policy is
    // for the caller to judge from its windows).
    RunningApplication application(const X11WindowOwner& owner) const;
    // The installed application with this desktop-entry id.
    std::optional<DesktopEntry> entry(const std::string& id) const;

private:
    // The index, scanned again on a miss at most every rescanInterval.
    std::optional<DesktopEntry> entryFor(const X11WindowClass& windowClass,
                                         const std::optional<std::string>& gtkId) const;

    static constexpr std::chrono::seconds rescanInterval{10};

    const std::shared_ptr<X11Connection> connection_;
    const X11Properties properties_;
    const std::string hostName_;
    std::mutex mutex_;
    std::map<xcb_window_t, std::optional<X11WindowOwner>> owners_;
    mutable std::mutex indexMutex_;
    mutable DesktopEntryIndex index_;
    mutable std::chrono::steady_clock::time_point scanned_;
};

} // namespace platform
