// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11RootWatcher.h"

#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Extensions.h"

#include <xcb/xinput.h>

namespace platform {

// Turns events on the root window into handler calls on the observers' own queues. The constructor
// selects the events and starts a pump, which passes them to handle(); that picks the matching
// list, and announce() posts one task per observer in it. Registering, cancelling and announcing
// share the registry's lists under its mutex. When the connection fails, observers can still
// register but are not called.
X11RootWatcher::X11RootWatcher(const std::string& displayName)
{
    try {
        connection_ = X11Connection::open(displayName);
    } catch (const X11Error&) {
        return;
    }
    xcb_connection_t* xcb = connection_->get();
    currentDesktopAtom_ = connection_->atoms().get("_NET_CURRENT_DESKTOP");
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(xcb, connection_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    if (const auto xinput = announceXInput2(xcb)) {
        xinputOpcode_ = xinput->majorOpcode;
        // The mask word has to lie directly behind the header, since xcb reads the mask_len words,
        // here 1, from there.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } presses{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_input_xi_select_events(xcb, connection_->root(), 1, &presses.head);
    }
    // A round trip, not a flush: the server orders requests only within one
    // connection, so a press another client makes right after this returns
    // could otherwise come before the selection.
    connection_->sync();
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { handle(event); });
}

X11RootWatcher::~X11RootWatcher()
{
    // registry_ is declared last and so would be destroyed first; ending the pump here stops
    // events while handle() can still use it.
    pumpSubscription_.cancel();
    pump_.reset();
}

void X11RootWatcher::handle(const xcb_generic_event_t& event)
{
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.atom == currentDesktopAtom_)
            announce(&Registry::desktopSwitches);
        return;
    }
    if (type == XCB_GE_GENERIC && xinputOpcode_ != 0) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        // All extensions' generic events share one type; the major opcode and event_type together
        // tell a raw press apart.
        if (generic.extension != xinputOpcode_ || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return;
        // Buttons 4 to 7 are the wheel's notches: scrolling in another
        // program is no click elsewhere.
        const auto button = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event).detail;
        if (button < 4 || button > 7)
            announce(&Registry::pointerPresses);
    }
}

void X11RootWatcher::announce(Observers Registry::*list)
{
    // The list is copied so that the mutex is not held while calling into the queues.
    Observers current;
    {
        std::lock_guard lock(registry_->mutex);
        current = (*registry_).*list;
    }
    for (const auto& observer : current) {
        // An observer cancelled after posting but before its task runs is skipped; a handler
        // already running keeps its observer alive until it returns.
        observer->queue->async([weak = std::weak_ptr<Observer>(observer)] {
            if (const auto alive = weak.lock())
                alive->handler();
        });
    }
}

Subscription X11RootWatcher::add(Observers Registry::*list, std::shared_ptr<Queue> queue,
                                 std::function<void()> handler)
{
    auto observer = std::make_shared<Observer>(Observer{std::move(queue), std::move(handler)});
    {
        std::lock_guard lock(registry_->mutex);
        ((*registry_).*list).push_back(observer);
    }
    return Subscription([weakRegistry = std::weak_ptr<Registry>(registry_), list,
                         weakObserver = std::weak_ptr<Observer>(observer)] {
        const auto registry = weakRegistry.lock();
        const auto found = weakObserver.lock();
        if (!registry || !found)
            return;
        std::lock_guard lock(registry->mutex);
        // The list holds the lasting strong reference, so erasing it is what makes tasks still
        // queued find nothing.
        std::erase((*registry).*list, found);
    });
}

Subscription X11RootWatcher::observeDesktopSwitches(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return add(&Registry::desktopSwitches, std::move(queue), std::move(handler));
}

Subscription X11RootWatcher::observePointerPresses(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return add(&Registry::pointerPresses, std::move(queue), std::move(handler));
}

} // namespace platform
