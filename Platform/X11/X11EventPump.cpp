// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11EventPump.h"

#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace platform {

// A recursive lock lets a handler end its own subscription while it runs.
struct X11EventPump::Entry {
    std::recursive_mutex mutex;
    bool active = true;
    Handler handler;
    std::function<void()> lost;
    bool toldLost = false;

    void tellLost()
    {
        std::lock_guard lock(mutex);
        if (active && lost && !toldLost) {
            toldLost = true;
            lost();
        }
    }
};

// The subscribers, replaced whole on every change, so that the pump reads
// them without holding a lock while it delivers.
struct X11EventPump::Registry {
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const EntryList> entries() const
    {
        std::lock_guard lock(mutex);
        return list;
    }
    void change(const std::function<void(EntryList&)>& edit)
    {
        std::lock_guard lock(mutex);
        auto next = std::make_shared<EntryList>(*list);
        edit(*next);
        list = std::move(next);
    }

    mutable std::mutex mutex;
    std::shared_ptr<const EntryList> list = std::make_shared<const EntryList>();
};

X11EventPump::X11EventPump(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), registry_(std::make_shared<Registry>())
{
    // An unmapped window of our own: a message sent to it is the only way
    // to wake a thread that waits for events.
    xcb_connection_t* c = connection_->get();
    wakeWindow_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, wakeWindow_, connection_->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
    thread_ = std::thread([this] { run(); });
}

X11EventPump::~X11EventPump()
{
    stopping_ = true;
    xcb_client_message_event_t wake;
    std::memset(&wake, 0, sizeof wake);
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = wakeWindow_;
    wake.type = XCB_ATOM_NONE;
    xcb_connection_t* c = connection_->get();
    // With an empty event mask the message goes to the window's creator:
    // this connection.
    xcb_send_event(c, 0, wakeWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_destroy_window(c, wakeWindow_);
    xcb_flush(c);
    thread_.join();
}

Subscription X11EventPump::subscribe(Handler handler, std::function<void()> lost)
{
    auto entry = std::make_shared<Entry>();
    entry->handler = std::move(handler);
    entry->lost = std::move(lost);
    registry_->change([&](Registry::EntryList& list) { list.push_back(entry); });
    // The pump marks the break before it reads the subscribers, so one of
    // the two tells this one.
    if (broken_)
        entry->tellLost();
    return Subscription([registry = std::weak_ptr<Registry>(registry_), weak = std::weak_ptr<Entry>(entry)] {
        auto alive = weak.lock();
        if (!alive)
            return;
        {
            std::lock_guard lock(alive->mutex);
            alive->active = false;
        }
        if (auto list = registry.lock())
            list->change([&](Registry::EntryList& entries) { std::erase(entries, alive); });
    });
}

// A handler that expects the server's next event within moments keeps the
// thread looking for it instead of sleeping: waking again would cost more
// than the wait.
X11Reply<xcb_generic_event_t> X11EventPump::next(xcb_connection_t* c)
{
    const auto until = std::exchange(lingerUntil_, std::chrono::steady_clock::time_point());
    while (std::chrono::steady_clock::now() < until) {
        if (auto event = x11Reply(xcb_poll_for_event(c)))
            return event;
        if (xcb_connection_has_error(c) != 0)
            break;
        sched_yield();
    }
    return x11Reply(xcb_wait_for_event(c));
}

void X11EventPump::lingerFor(std::chrono::microseconds span)
{
    lingerUntil_ = std::chrono::steady_clock::now() + span;
}

void X11EventPump::run()
{
    pthread_setname_np(pthread_self(), "x11-event-pump");
    xcb_connection_t* c = connection_->get();
    while (auto event = next(c)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<const xcb_client_message_event_t*>(event.get())->window == wakeWindow_) {
            if (stopping_)
                return;
            continue;
        }
        // The list is held for the whole delivery: a subscription ended
        // meanwhile (by its own handler, or by another thread) replaces the
        // registry's list, and the subscribers read here must outlive that.
        const auto entries = registry_->entries();
        for (const auto& entry : *entries) {
            std::lock_guard lock(entry->mutex);
            if (entry->active)
                entry->handler(*event);
        }
    }
    // The connection broke: no event will ever come again.
    if (stopping_)
        return;
    broken_ = true;
    const auto entries = registry_->entries();
    for (const auto& entry : *entries)
        entry->tellLost();
}

} // namespace platform
