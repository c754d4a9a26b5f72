// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11Workspace.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

namespace platform {

namespace {

std::shared_ptr<X11RunningApplications> applicationsOn(const std::shared_ptr<X11Connection>& connection)
{
    return std::make_shared<X11RunningApplications>(std::make_shared<X11ClientList>(connection),
                                                    std::make_shared<X11ApplicationDirectory>(connection));
}

} // namespace

// The null applications make the other constructor build its own on the pump's connection.
X11Workspace::X11Workspace(const std::string& displayName)
    : X11Workspace(std::make_shared<X11EventPump>(X11Connection::open(displayName)), nullptr)
{
}

// The default applications come from pump_->connection(), so pump_ must stay declared before
// applications_. The subscription is made before the root's events are selected, so that the first
// change already finds its handler.
X11Workspace::X11Workspace(std::shared_ptr<X11EventPump> pump, std::shared_ptr<X11RunningApplications> applications)
    : pump_(std::move(pump)),
      applications_(applications ? std::move(applications) : applicationsOn(pump_->connection())),
      worker_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-workspace"))
{
    const auto& connection = pump_->connection();
    const xcb_atom_t activeWindow = connection->atoms().get("_NET_ACTIVE_WINDOW");
    const xcb_window_t root = connection->root();
    pumpSubscription_ = pump_->subscribe([this, activeWindow, root](const xcb_generic_event_t& event) {
        // The top bit marks events sent by another client with SendEvent; masking it off leaves
        // the event's type.
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Reading the application takes round trips: not on the pump.
        if (notify.window == root && notify.atom == activeWindow)
            worker_->async([this] { activeWindowChanged(); });
    });
    // The server reports property changes only to clients that select them on that window.
    connection->selectEvents(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
}

X11Workspace::~X11Workspace()
{
    // The handler holds a bare `this` and queues work on the worker, so it is cancelled first;
    // then nothing new arrives while the worker stops.
    pumpSubscription_.cancel();
    worker_->stop();
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const { return applications_->frontmost(); }

std::vector<RunningApplication> X11Workspace::runningApplications() const { return applications_->all(); }

Subscription X11Workspace::observeApplicationActivation(
    std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

// Runs on the worker, which alone touches announced_.
void X11Workspace::activeWindowChanged()
{
    auto frontmost = frontmostApplication();
    // Another window of the same application is no activation.
    if (announced_ && *announced_ == frontmost)
        return;
    // Having no frontmost application is remembered but not told. Going from A to none and back to
    // A therefore tells A twice, as the second A differs from the remembered none.
    announced_ = frontmost;
    if (frontmost)
        observers_.notify(frontmost);
}

std::optional<RunningApplication> X11Workspace::applicationOf(xcb_window_t window) const
{
    const auto owner = applications_->directory()->owner(window);
    if (!owner)
        return std::nullopt;
    return applications_->directory()->application(*owner);
}

} // namespace platform
