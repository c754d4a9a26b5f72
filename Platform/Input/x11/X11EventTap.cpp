// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11EventTap.h"

#include "Platform/Input/x11/X11InputStream.h"

#include <utility>

namespace platform {

X11EventTap::X11EventTap(InputEventMask mask, EventTapCallback callback, std::weak_ptr<X11InputStream> stream)
    : mask_(mask), callback_(std::move(callback)), stream_(std::move(stream)), home_(stream_.lock().get())
{
}

X11EventTap::~X11EventTap() { invalidate(); }

void X11EventTap::changed()
{
    withStream([](X11InputStream& stream) { stream.tapsChanged(); });
}

bool X11EventTap::addToRunLoop(const std::shared_ptr<RunLoop>& runLoop)
{
    if (!runLoop)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return false;
        runLoop_ = runLoop;
    }
    {
        // A run enqueued on a loop before may never come.
        std::lock_guard lock(deliveryMutex_);
        scheduled_ = Wake::none;
    }
    changed();
    return true;
}

void X11EventTap::setEnabled(bool enabled)
{
    {
        std::lock_guard lock(mutex_);
        if (!valid_ || enabled_ == enabled)
            return;
        enabled_ = enabled;
    }
    changed();
}

bool X11EventTap::isEnabled() const
{
    std::lock_guard lock(mutex_);
    return valid_ && enabled_;
}

void X11EventTap::setInterceptedKeys(const KeyChordSet& keys)
{
    {
        std::lock_guard lock(mutex_);
        if (interceptedKeys_ == keys)
            return;
        interceptedKeys_ = keys;
    }
    changed();
}

void X11EventTap::invalidate()
{
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        valid_ = false;
        enabled_ = false;
        runLoop_.reset();
    }
    // A callback running on another thread ends before the owner may let
    // go of what it uses; one running on this thread invalidates its own tap.
    if (callbackThread_.load() != std::this_thread::get_id()) {
        std::lock_guard calling(callbackMutex_);
    }
    withStream([](X11InputStream& stream) { stream.tapEnded(); });
}

bool X11EventTap::isValid() const
{
    std::lock_guard lock(mutex_);
    return valid_;
}

bool X11EventTap::isActive() const
{
    std::lock_guard lock(mutex_);
    return valid_ && enabled_ && runLoop_;
}

bool X11EventTap::wants(InputEventType type) const { return inputEventMaskContains(mask_, type) && isActive(); }

std::optional<KeyChordSet> X11EventTap::interceptedKeys() const
{
    std::lock_guard lock(mutex_);
    return interceptedKeys_;
}

std::shared_ptr<RunLoop> X11EventTap::activeLoop() const
{
    std::lock_guard lock(mutex_);
    return valid_ && enabled_ ? runLoop_ : nullptr;
}

bool X11EventTap::watch(const InputEvent& event, bool locate)
{
    return enqueue(activeLoop(), Delivery{event, locate, nullptr, std::nullopt}, Wake::later);
}

// Also for a tap disabled meanwhile, whose copies are dropped on its thread.
void X11EventTap::flush()
{
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        if (valid_)
            loop = runLoop_;
    }
    if (!loop)
        return;
    {
        std::lock_guard lock(deliveryMutex_);
        if (scheduled_ != Wake::later)
            return;
        scheduled_ = Wake::now;
    }
    enqueueDelivery(*loop);
}

void X11EventTap::enqueueDelivery(RunLoop& loop)
{
    loop.enqueue(Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->deliver();
    });
}

// Decided here, on the stream's thread, while the keyboard waits: a hop to
// the loop's thread would cost a wake-up, and on a busy machine a wait for a
// processor, before the server may go on. The copies still waiting go to
// the callback first, and never while the loop's thread runs it.
void X11EventTap::decide(std::shared_ptr<X11GrabTicket> ticket)
{
    auto loop = activeLoop();
    if (!loop)
        return;
    std::lock_guard calling(callbackMutex_);
    // Work the callback hands its loop runs once the verdict is carried
    // out, as if the callback had run there: the loop waits for us first.
    loop->enqueue(Duration::zero(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            std::lock_guard waiting(self->callbackMutex_);
        }
    });
    {
        std::lock_guard lock(deliveryMutex_);
        deliveries_.push_back(Delivery{InputEvent(), false, std::move(ticket), std::nullopt});
    }
    deliverLocked();
}

// On one of the stream's own threads the stream lives while we run, and
// holding it there could make that thread the one that ends it, joining
// itself: there we use it as it is.
template <typename Use>
void X11EventTap::withStream(Use&& use)
{
    if (home_ != nullptr && X11InputStream::running() == home_) {
        use(*home_);
        return;
    }
    if (auto stream = stream_.lock())
        use(*stream);
}

// Without a loop (the tap just ended) nothing is delivered: a grabbed press
// is left to the stream, which passes it on. True when a run of deliver()
// is owed `wake`: at once for `now`, by flush() for `later`.
bool X11EventTap::enqueue(const std::shared_ptr<RunLoop>& loop, Delivery delivery, Wake wake)
{
    if (!loop)
        return false;
    {
        std::lock_guard lock(deliveryMutex_);
        deliveries_.push_back(std::move(delivery));
        // A run already on its way at least as soon takes this one along.
        if (scheduled_ >= wake)
            return false;
        scheduled_ = wake;
    }
    if (wake == Wake::now)
        enqueueDelivery(*loop);
    return true;
}

void X11EventTap::deliver()
{
    std::lock_guard calling(callbackMutex_);
    deliverLocked();
}

// Taken under callbackMutex_, so that whichever thread delivers next finds
// the events after these.
void X11EventTap::deliverLocked()
{
    const auto caller = std::this_thread::get_id();
    callbackThread_ = caller;
    std::vector<Delivery> batch;
    {
        std::lock_guard lock(deliveryMutex_);
        batch.swap(deliveries_);
        // A run enqueued before finds nothing to do.
        scheduled_ = Wake::none;
    }
    for (auto& delivery : batch) {
        if (delivery.ticket) {
            decideNow(delivery.ticket);
        } else if (delivery.notice) {
            if (isValid())
                callback_(*delivery.notice, delivery.event);
        } else {
            watchNow(delivery.event, delivery.locate);
        }
    }
    callbackThread_ = std::thread::id();
}

void X11EventTap::watchNow(InputEvent& event, bool locate)
{
    if (!isActive())
        return;
    if (locate)
        withStream([&](X11InputStream& stream) { event.setLocation(stream.pointerLocation()); });
    callback_(event.type(), event);
}

// Unless the watchdog answered it before its turn came.
void X11EventTap::decideNow(const std::shared_ptr<X11GrabTicket>& ticket)
{
    if (ticket->claimed)
        return;
    InputEvent event = ticket->event;
    InputEvent* result = &event;
    // A tap disabled or ended meanwhile lets the press pass.
    if (isActive())
        result = callback_(event.type(), event);
    // Copied before the claim: the callback may hand back an event it owns.
    std::optional<InputEvent> verdict;
    if (result != nullptr)
        verdict = *result;
    if (ticket->claim())
        withStream([&](X11InputStream& stream) { stream.answer(*ticket, verdict ? &*verdict : nullptr); });
}

// The notice is on its way before the held key passes, so that the
// callback's thread hears of it before anything the key brings about; the
// grabs follow once the stream is told (tapsChanged).
void X11EventTap::switchOff(InputEventType notice)
{
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        enabled_ = false;
        loop = runLoop_;
    }
    enqueue(loop, Delivery{InputEvent(), false, nullptr, notice}, Wake::now);
}

} // namespace platform
