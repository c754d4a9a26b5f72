// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ChangeWatch.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/randr.h>

namespace platform {

namespace {

// This connection is the only one of the process that asks for these events
// on these windows, so it sets its masks outright.
void select(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask)
{
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

constexpr std::uint32_t clientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

} // namespace

X11ChangeWatch::X11ChangeWatch(const std::string& displayName) : connection_(X11Connection::open(displayName))
{
    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    clientList_ = connection_->atoms().get("_NET_CLIENT_LIST");
    select(c, root,
           XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        randrFirstEvent_ = randr->first_event;
        xcb_randr_select_input(c, root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    {
        std::lock_guard lock(mutex_);
        clientListChanged_ = true;
        takeWaitingEvents();
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        throw X11Error("the watch of the X display's changes cannot be woken: no eventfd");
    thread_ = std::thread([this] { run(); });
}

X11ChangeWatch::~X11ChangeWatch()
{
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    ::close(wakeFd_);
}

std::optional<std::uint64_t> X11ChangeWatch::generation()
{
    std::lock_guard lock(mutex_);
    takeWaitingEvents();
    if (broken_)
        return std::nullopt;
    return generation_ + noted_.load();
}

std::optional<std::uint64_t> X11ChangeWatch::generationFor(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    takeWaitingEvents();
    if (broken_ || !hasClientList_ || (window != connection_->root() && clients_.count(window) == 0))
        return std::nullopt;
    return generation_ + noted_.load();
}

// Every event is news: the watch asks for none that is not.
void X11ChangeWatch::takeWaitingEvents()
{
    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    for (;;) {
        while (const auto event = x11Reply(xcb_poll_for_event(c))) {
            ++generation_;
            const auto type = event->response_type & 0x7F;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
                if (notify.window == root && notify.atom == clientList_)
                    clientListChanged_ = true;
            } else if (type == XCB_REPARENT_NOTIFY) {
                movedInTree(reinterpret_cast<const xcb_reparent_notify_event_t&>(*event).window);
            }
        }
        if (xcb_connection_has_error(c) != 0) {
            broken_ = true;
            return;
        }
        if (!clientListChanged_ && reparented_.empty())
            return;
        // Round trips: the events that come meanwhile wait for the next turn.
        followClients();
    }
}

// A client, or a window between one and the root (its frame moved into a
// container of the window manager's after it was mapped, say), has a new
// parent: the clients below it are followed up to the root again.
void X11ChangeWatch::movedInTree(xcb_window_t window)
{
    if (clients_.count(window) != 0) {
        reparented_.insert(window);
        return;
    }
    for (const auto& [client, ancestors] : ancestors_) {
        if (std::find(ancestors.begin(), ancestors.end(), window) != ancestors.end())
            reparented_.insert(client);
    }
}

// What is selected before the last round trip here is in force before any
// reading of these windows that follows on another connection.
void X11ChangeWatch::followClients()
{
    xcb_connection_t* c = connection_->get();
    if (clientListChanged_) {
        clientListChanged_ = false;
        const auto listed = X11Properties(*connection_).windows(connection_->root(), "_NET_CLIENT_LIST");
        hasClientList_ = listed.has_value();
        std::set<xcb_window_t> now;
        for (const auto window : listed.value_or(std::vector<xcb_window_t>{})) {
            now.insert(window);
            if (clients_.count(window) == 0) {
                select(c, window, clientEvents);
                reparented_.insert(window);
            }
        }
        clients_ = std::move(now);
        std::erase_if(ancestors_, [this](const auto& entry) { return clients_.count(entry.first) == 0; });
    }
    const auto reparented = std::exchange(reparented_, {});
    for (const auto window : reparented) {
        if (clients_.count(window) != 0)
            followAncestors(window);
    }
    connection_->sync();
    ++generation_;
}

// A frame, and anything between it and the client, moves the client on the
// root when it moves, and hides it when it is unmapped.
void X11ChangeWatch::followAncestors(xcb_window_t client)
{
    xcb_connection_t* c = connection_->get();
    std::vector<xcb_window_t>& ancestors = ancestors_[client];
    ancestors.clear();
    xcb_window_t current = client;
    for (;;) {
        const auto tree = x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return;
        current = tree->parent;
        select(c, current, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        ancestors.push_back(current);
    }
}

void X11ChangeWatch::run()
{
    nameCurrentThread("com.caldremon.tervalin.platform.x11-changes");
    pollfd waits[2] = {{xcb_get_file_descriptor(connection_->get()), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!stopping_) {
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((waits[1].revents & POLLIN) != 0 || stopping_)
            return;
        std::lock_guard lock(mutex_);
        takeWaitingEvents();
        if (broken_)
            return;
    }
}

} // namespace platform
