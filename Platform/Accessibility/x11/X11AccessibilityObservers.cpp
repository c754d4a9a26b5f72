// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/X11AccessibilityObservers.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityResult.h"
#include "Platform/Accessibility/x11/X11AccessibilityElement.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include <signal.h>

namespace platform {

namespace {

using Kind = X11AccessibilityElement::Kind;

// The notifications update() can announce. admit() refuses others, so a new one needs an entry
// here as well as a comparison there.
constexpr std::array<std::string_view, 3> knownNotifications{AccessibilityNotification::windowMoved,
                                                             AccessibilityNotification::windowResized,
                                                             AccessibilityNotification::focusedWindowChanged};

bool processExists(pid_t processIdentifier)
{
    return processIdentifier > 0 && (::kill(processIdentifier, 0) == 0 || errno == EPERM);
}

} // namespace

// One client's wishes and the last state it was told about. addNotification() records a wish and a
// first look, the hub's passes call update() with newer looks, and the differences go to the
// client's queue as handler calls.
class X11AccessibilityObservers::Observer final : public AccessibilityObserver {
public:
    Observer(std::weak_ptr<X11AccessibilityObservers> hub, pid_t processIdentifier, std::shared_ptr<Queue> queue,
             AccessibilityNotificationHandler handler)
        : hub_(std::move(hub)), processIdentifier_(processIdentifier), queue_(std::move(queue)),
          handler_(std::move(handler))
    {
    }
    // A delivery running on another thread ends before the observer does:
    // its handler may use what its owner destroys next. One that destroys
    // the observer from within its own handler goes on, on that thread.
    ~Observer() override { stopDelivering(); }

    // Waits for a handler running on another thread, since the delivery holds this mutex
    // throughout the call. Deliveries still queued find alive false and do nothing.
    void stopDelivering()
    {
        std::lock_guard lock(delivery_->mutex);
        delivery_->alive = false;
    }

    pid_t processIdentifier() const { return processIdentifier_; }

    AccessibilityError addNotification(const AccessibilityElement& element, std::string_view notification) override
    {
        // Checked before any lock is taken, because admit() may ask the X server about the window.
        const auto scope = admit(element, notification);
        if (!scope)
            return scope.error();
        const auto hub = hub_.lock();
        if (!hub)
            return AccessibilityError::cannotComplete;
        {
            // Only the first wish needs a look to compare with; later ones share it. The lock is
            // dropped before the look, so that a pass is not held up by the server.
            std::lock_guard lock(mutex_);
            wanted_.emplace(*scope, std::string(notification));
            if (last_)
                return AccessibilityError::success;
        }
        // What the application looks like now: later changes are news.
        const auto seen = hub->look(processIdentifier_);
        std::vector<xcb_window_t> windows;
        for (const auto& [window, frame] : seen.frames)
            windows.push_back(window);
        // Without this, moves and resizes of these windows would raise no event, and no pass would
        // follow.
        hub->watch(windows);
        std::lock_guard lock(mutex_);
        // A pass may have called update() while the lock was free. Its look is kept, since
        // replacing it could lose or repeat a change.
        if (!last_)
            last_ = seen;
        return AccessibilityError::success;
    }

    AccessibilityError removeNotification(const AccessibilityElement& element, std::string_view notification) override
    {
        const auto scope = admit(element, notification);
        if (!scope)
            return scope.error();
        std::lock_guard lock(mutex_);
        // Taking back a wish that was never made erases nothing and still succeeds.
        wanted_.erase(std::pair{*scope, std::string(notification)});
        return AccessibilityError::success;
    }

    bool wantsAnything() const
    {
        std::lock_guard lock(mutex_);
        return !wanted_.empty();
    }

    // The hub's thread: what changed since the last look, as asked for.
    void update(const Seen& now)
    {
        // Collected under the lock but queued after it is released, so that the client's queue is
        // never called with mutex_ held.
        std::vector<std::pair<AccessibilityElement, std::string>> news;
        {
            std::lock_guard lock(mutex_);
            // With nothing to compare with, the first look only sets the starting point and
            // announces nothing.
            if (!last_) {
                last_ = now;
                return;
            }
            // A wish is kept under the window's id, or under XCB_WINDOW_NONE for the whole
            // application. Either one lets the news through, and a window with both is still
            // announced once.
            auto announce = [&](xcb_window_t window, std::string_view notification) {
                if (wanted_.count({XCB_WINDOW_NONE, std::string(notification)}) == 0 &&
                    wanted_.count({window, std::string(notification)}) == 0)
                    return;
                news.emplace_back(window == XCB_WINDOW_NONE
                                      ? X11AccessibilityElement::make(Kind::application, processIdentifier_)
                                      : X11AccessibilityElement::make(Kind::window, processIdentifier_, window),
                                  std::string(notification));
            };
            for (const auto& [window, frame] : now.frames) {
                const auto before = last_->frames.find(window);
                // A window that was not there at the last look has not moved; its frame is first
                // compared at the next pass.
                if (before == last_->frames.end())
                    continue;
                // Position and size are compared apart. From 300x200 at (10, 10) to 300x180 at
                // (10, 40) gives both a move and a resize.
                if (before->second.x != frame.x || before->second.y != frame.y)
                    announce(window, AccessibilityNotification::windowMoved);
                if (before->second.width != frame.width || before->second.height != frame.height)
                    announce(window, AccessibilityNotification::windowResized);
            }
            // When no window has the focus any more, XCB_WINDOW_NONE is announced. Only a wish for
            // the whole application matches it, and the element handed over is the application.
            if (now.focused != last_->focused)
                announce(now.focused.value_or(XCB_WINDOW_NONE), AccessibilityNotification::focusedWindowChanged);
            // Replaced even when nobody asked about a change, so that an old change is not
            // announced to a wish made later.
            last_ = now;
        }
        for (auto& [element, notification] : news) {
            // Takes copies of the handler and of the shared delivery state, not the observer, so
            // it may run after the observer has gone.
            queue_->async([delivery = delivery_, handler = handler_, element = std::move(element),
                           notification = std::move(notification)] {
                // Held during the handler, not just for the test; otherwise stopDelivering() could
                // return while the handler is still running.
                std::lock_guard lock(delivery->mutex);
                if (delivery->alive)
                    handler(element, notification);
            });
        }
    }

private:
    // The window an element stands for (none for the whole application),
    // when the observer may ask about it.
    AccessibilityResult<xcb_window_t> admit(const AccessibilityElement& element, std::string_view notification) const
    {
        // Only this process's application element or one of its windows will do; its close buttons
        // and menu objects are refused.
        const auto* handle = X11AccessibilityElement::of(element);
        if (handle == nullptr || handle->processIdentifier() != processIdentifier_ ||
            (handle->kind() != Kind::application && handle->kind() != Kind::window))
            return AccessibilityError::illegalArgument;
        if (std::find(knownNotifications.begin(), knownNotifications.end(), notification) == knownNotifications.end())
            return AccessibilityError::failure;
        if (!processExists(processIdentifier_))
            return AccessibilityError::cannotComplete;
        if (handle->kind() == Kind::application)
            return xcb_window_t{XCB_WINDOW_NONE};
        const auto hub = hub_.lock();
        // Asks for no fields: all that matters is whether the window still answers.
        if (!hub || !hub->reader_.read(handle->window(), 0))
            return AccessibilityError::invalidElement;
        return handle->window();
    }

    // Weak, so that an observer kept by a client does not keep the hub and its thread alive.
    const std::weak_ptr<X11AccessibilityObservers> hub_;
    const pid_t processIdentifier_;
    const std::shared_ptr<Queue> queue_;
    const AccessibilityNotificationHandler handler_;
    struct Delivery {
        // Recursive, so that a handler may drop its own observer: stopDelivering() then locks the
        // mutex a second time on the same thread, which would deadlock with a plain one.
        std::recursive_mutex mutex;
        bool alive = true;
    };
    // Shared with the queued deliveries, which need the mutex and the flag even after the observer
    // is destroyed.
    const std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();
    mutable std::mutex mutex_;
    // Pairs of window and notification. Being a set, it holds a repeated wish once, so one removal
    // undoes it.
    std::set<std::pair<xcb_window_t, std::string>> wanted_;
    // Empty until the first look; the state the next update() compares with.
    std::optional<Seen> last_;
};

std::shared_ptr<X11AccessibilityObservers> X11AccessibilityObservers::create(
    std::shared_ptr<X11EventPump> pump, std::shared_ptr<X11RunningApplications> applications)
{
    auto hub = std::shared_ptr<X11AccessibilityObservers>(
        new X11AccessibilityObservers(std::move(pump), std::move(applications)));
    // Kept out of the constructor because start() calls weak_from_this(), which gives an empty
    // pointer until a shared_ptr owns the hub.
    hub->start();
    return hub;
}

X11AccessibilityObservers::X11AccessibilityObservers(std::shared_ptr<X11EventPump> pump,
                                                     std::shared_ptr<X11RunningApplications> applications)
    : pump_(std::move(pump)), applications_(std::move(applications)), reader_(pump_->connection()),
      worker_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-observers"))
{
}

// The subscription goes first, so that events stop asking for passes before the worker that runs
// them is stopped.
X11AccessibilityObservers::~X11AccessibilityObservers()
{
    subscription_.cancel();
    worker_->stop();
}

void X11AccessibilityObservers::start()
{
    auto& connection = *pump_->connection();
    const xcb_window_t root = connection.root();
    const xcb_atom_t active = connection.atoms().get("_NET_ACTIVE_WINDOW");
    const xcb_atom_t stacking = connection.atoms().get("_NET_CLIENT_LIST_STACKING");
    // The subscription is held by the hub itself, so a strong pointer in its callback could keep
    // the hub alive for good.
    std::weak_ptr<X11AccessibilityObservers> weak = weak_from_this();
    subscription_ = pump_->subscribe([weak, root, active, stacking](const xcb_generic_event_t& event) {
        const auto hub = weak.lock();
        if (!hub)
            return;
        // The top bit marks an event sent by another client. Window managers tell clients of moves
        // with such events, so it is masked off to treat them like the server's own.
        const auto type = event.response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            // A new active window can change the focus. A new stacking order can mean windows
            // opened, closed or raised, which changes both the frames and the fallback for the
            // focus.
            if (notify.window == root && (notify.atom == active || notify.atom == stacking))
                hub->schedulePass();
        } else if (type == XCB_CONFIGURE_NOTIFY || type == XCB_DESTROY_NOTIFY) {
            hub->onEvent(event);
        }
    });
    // Selected after subscribing, so that the callback is in place when the first of these events
    // arrives.
    connection.selectEvents(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
}

void X11AccessibilityObservers::onEvent(const xcb_generic_event_t& event)
{
    const auto type = event.response_type & 0x7F;
    const xcb_window_t window = type == XCB_CONFIGURE_NOTIFY
                                    ? reinterpret_cast<const xcb_configure_notify_event_t&>(event).window
                                    : reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
    {
        std::lock_guard lock(mutex_);
        // Events for windows nobody watches cause no pass. The set holds frames as well as client
        // windows, so either one gets through.
        if (watched_.count(window) == 0)
            return;
        // The server may give the id to a new window later. If it stayed here, watch() would skip
        // that window and its events would never be selected.
        if (type == XCB_DESTROY_NOTIFY)
            watched_.erase(window);
    }
    schedulePass();
}

void X11AccessibilityObservers::schedulePass()
{
    {
        std::lock_guard lock(mutex_);
        // Without observers there is nobody to tell, so no work is queued.
        if (observers_.empty())
            return;
    }
    // A burst of events (a window dragged) makes one pass.
    if (passPending_.exchange(true))
        return;
    // A pass still queued must not keep the hub alive; if the hub has gone by then, the pass does
    // nothing.
    std::weak_ptr<X11AccessibilityObservers> weak = weak_from_this();
    worker_->async([weak] {
        if (const auto hub = weak.lock())
            hub->pass();
    });
}

// Keeps only a weak reference to the observer, so the returned handle decides how long it lives.
// Entries of observers already gone are cleared out on the way.
std::shared_ptr<AccessibilityObserver> X11AccessibilityObservers::make(pid_t processIdentifier,
                                                                       std::shared_ptr<Queue> queue,
                                                                       AccessibilityNotificationHandler handler)
{
    auto observer = std::make_shared<Observer>(weak_from_this(), processIdentifier, std::move(queue),
                                               std::move(handler));
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [](const std::weak_ptr<Observer>& entry) { return entry.expired(); });
    observers_.push_back(observer);
    // The caller's handle: its handler is never called once the caller's
    // last copy has gone, though a pass running on the hub's thread may hold
    // the observer itself a while longer and queue what it found.
    return std::shared_ptr<AccessibilityObserver>(observer.get(), [observer](AccessibilityObserver*) mutable {
        // Stops the handler before the reference is dropped. A pass may hold another reference, so
        // waiting for the destructor would let calls through after the caller let go.
        observer->stopDelivering();
        observer.reset();
    });
}

// Looks once at each process that has an interested observer, lets each observer compare, then
// watches any windows that are new. Runs on the worker's thread.
void X11AccessibilityObservers::pass()
{
    // Cleared before anything is read. An event arriving during the pass then queues another one;
    // cleared at the end, it could be missed.
    passPending_.store(false);
    std::vector<std::shared_ptr<Observer>> live;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(observers_, [](const std::weak_ptr<Observer>& entry) { return entry.expired(); });
        for (const auto& entry : observers_) {
            // Takes the observer's mutex while holding the hub's. An observer must therefore not
            // call into the hub with its own mutex held, and addNotification() releases it first.
            if (auto observer = entry.lock(); observer && observer->wantsAnything())
                live.push_back(std::move(observer));
        }
    }
    std::map<pid_t, Seen> seen;
    for (const auto& observer : live) {
        const pid_t pid = observer->processIdentifier();
        auto found = seen.find(pid);
        // Two observers of one process share a look, so the server is asked once and both compare
        // with the same state.
        if (found == seen.end())
            found = seen.emplace(pid, look(pid)).first;
        observer->update(found->second);
    }
    std::vector<xcb_window_t> windows;
    for (const auto& [pid, looked] : seen) {
        for (const auto& [window, frame] : looked.frames)
            windows.push_back(window);
    }
    // Includes windows opened since the last pass; those already watched are skipped.
    watch(windows);
}

// Frames and focus come from one read, so they describe the same set of windows. Windows that did
// not answer are left out, and a process without windows gives no frames.
X11AccessibilityObservers::Seen X11AccessibilityObservers::look(pid_t processIdentifier)
{
    std::vector<X11ClientWindow> windows;
    for (auto& window : reader_.read(applications_->windowsOf(processIdentifier),
                                     X11ClientFields::frame | X11ClientFields::kind | X11ClientFields::state)) {
        if (window)
            windows.push_back(std::move(*window));
    }
    Seen seen;
    for (const auto& window : windows)
        seen.frames.emplace(window.id, window.frame());
    seen.focused = x11FocusedWindow(windows, applications_->clients()->activeWindow());
    return seen;
}

// A client window is configured when its size changes, its frame when it
// moves; the window manager tells the client of moves as well, but not every
// one does.
void X11AccessibilityObservers::watch(const std::vector<xcb_window_t>& windows)
{
    auto& connection = *pump_->connection();
    for (const auto window : windows) {
        {
            std::lock_guard lock(mutex_);
            // Already selected, so the search for its frame is spared. The lock is not held during
            // that search, which has to ask the server.
            if (watched_.count(window) != 0)
                continue;
        }
        const xcb_window_t frame = X11ClientList::topLevelOf(connection, window);
        // Both are watched because either may be the only one to report a change. When the window
        // has no separate frame the two can be the same, and the second insert changes nothing.
        for (const auto target : {window, frame}) {
            if (target == XCB_WINDOW_NONE)
                continue;
            connection.selectEvents(target, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
            std::lock_guard lock(mutex_);
            watched_.insert(target);
        }
    }
}

} // namespace platform
