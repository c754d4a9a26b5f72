#include "Platform/Input/x11/X11EventTap.h"

#include "Platform/Input/x11/X11InputStream.h"

#include <utility>

namespace platform {

X11EventTap::X11EventTap(InputEventMask mask, EventTapCallback callback, std::weak_ptr<X11InputStream> stream)
    : mask_(mask), callback_(std::move(callback)), stream_(std::move(stream))
{
}

X11EventTap::~X11EventTap() { invalidate(); }

void X11EventTap::changed()
{
    if (auto stream = stream_.lock())
        stream->tapsChanged();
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
    changed();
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

void X11EventTap::watch(const InputEvent& event, bool locate)
{
    auto loop = activeLoop();
    if (!loop)
        return;
    loop->enqueue(Duration::zero(), [weak = weak_from_this(), event = InputEvent(event), locate]() mutable {
        auto self = weak.lock();
        if (!self || !self->isActive())
            return;
        if (locate) {
            if (auto stream = self->stream_.lock())
                event.setLocation(stream->pointerLocation());
        }
        self->callback_(event.type(), event);
    });
}

void X11EventTap::decide(std::shared_ptr<X11GrabTicket> ticket)
{
    // Without a loop (the tap just ended) the stream passes the press on.
    auto loop = activeLoop();
    if (!loop)
        return;
    loop->enqueue(Duration::zero(), [weak = weak_from_this(), stream = stream_, ticket] {
        auto self = weak.lock();
        auto alive = stream.lock();
        if (!alive || ticket->claimed)
            return;
        InputEvent event = ticket->event;
        InputEvent* result = &event;
        // A tap disabled or ended meanwhile lets the press pass.
        if (self && self->isActive())
            result = self->callback_(event.type(), event);
        // Copied before the claim: the callback may hand back an event it
        // owns.
        std::optional<InputEvent> verdict;
        if (result != nullptr)
            verdict = *result;
        if (ticket->claim())
            alive->answer(*ticket, verdict ? &*verdict : nullptr);
    });
}

void X11EventTap::switchOff()
{
    std::lock_guard lock(mutex_);
    enabled_ = false;
}

void X11EventTap::disable(InputEventType notice)
{
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(mutex_);
        if (!valid_)
            return;
        enabled_ = false;
        loop = runLoop_;
    }
    changed();
    if (!loop)
        return;
    loop->enqueue(Duration::zero(), [weak = weak_from_this(), notice] {
        auto self = weak.lock();
        if (!self || !self->isValid())
            return;
        InputEvent null;
        self->callback_(notice, null);
    });
}

} // namespace platform
