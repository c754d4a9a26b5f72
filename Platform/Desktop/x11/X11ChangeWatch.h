// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ReplyCache.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// A number that moves on with every word the X server sends about what the
// desktop's readers report, so that a reading taken while it stood is still
// true while it stands (see X11ReplyCache). It hears:
// - of the root window: its properties (the client lists, the active window,
//   the desktops, the work area), its size and the monitors (RandR, and the
//   root's own ConfigureNotify, which is how the server tells of monitors
//   set or deleted by name), and its children: every frame mapped,
//   unmapped, moved, resized or restacked;
// - of every managed client window (_NET_CLIENT_LIST): its properties
//   (title, state, type, desktop, frame extents, struts, ...), its size,
//   its mapping, its reparenting;
// - of every window between a client and the root (its frame, and any
//   container the window manager puts the frame in, also after the client
//   was mapped): moved, resized, mapped, unmapped, given a new parent.
//
// It listens on a connection of its own that nothing else reads, so that a
// question sees everything the server has sent until it is asked: a thread
// of the watch takes the events as they come (and so the server never waits
// on it), and every question first takes what is still waiting. Following
// a new client costs round trips on that connection, once, when the client
// list changes; nothing else does. Every member may be called from any
// thread.
class X11ChangeWatch final : public X11ReplyCache::Source {
public:
    // Throws X11Error when the display does not answer, or when the system
    // has no eventfd left to stop the watch's thread with.
    explicit X11ChangeWatch(const std::string& displayName);
    ~X11ChangeWatch() override;
    X11ChangeWatch(const X11ChangeWatch&) = delete;
    X11ChangeWatch& operator=(const X11ChangeWatch&) = delete;

    // The number now; nothing once the connection has broken.
    std::optional<std::uint64_t> generation();
    // Moves the number on: another connection of the process heard of a
    // change, which this one may hear of only moments later, and what
    // follows on the word of that one must not read what was kept before.
    // Never waits.
    void noteChange() { noted_.fetch_add(1); }
    // The number now for the root and every managed client window, whose
    // every change the watch hears; nothing for any other window, and
    // nothing at all without a window manager that lists its clients
    // (_NET_CLIENT_LIST): the windows that tell by their own WM_STATE that
    // they are managed would have to be found afresh on every reading.
    std::optional<std::uint64_t> generationFor(xcb_window_t window) override;

private:
    // With the lock held: takes every event waiting, following the client
    // list as it changes.
    void takeWaitingEvents();
    void followClients();
    void followAncestors(xcb_window_t client);
    // With the lock held: that window got a new parent.
    void movedInTree(xcb_window_t window);
    void run();

    const std::shared_ptr<X11Connection> connection_;
    std::uint8_t randrFirstEvent_ = 0;
    xcb_atom_t clientList_ = XCB_ATOM_NONE;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::atomic<std::uint64_t> noted_{0};
    bool broken_ = false;
    bool hasClientList_ = false;
    std::set<xcb_window_t> clients_;
    // Clients whose place in the window tree changed since they were last
    // followed up to the root.
    std::set<xcb_window_t> reparented_;
    // The windows between each client and the root, as last followed,
    // nearest first.
    std::map<xcb_window_t, std::vector<xcb_window_t>> ancestors_;
    bool clientListChanged_ = false;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace platform
