// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11PressMatcher.h"

#include <utility>

namespace platform {

// Combines one pending press with a note of the last raw press to reach a verdict on each grabbed
// press. The pending press ends through grabbed(), settle() or its own fence. A new expect()
// overwrites it, so settle() has to come first if the earlier event is still wanted.
void X11PressMatcher::expect(const InputEvent& event, xcb_keycode_t keycode, xcb_timestamp_t time,
                             Clock::time_point deadline)
{
    pending_ = Pending{event, keycode, time, deadline, std::nullopt};
    last_ = {keycode, time, Kind::pending};
}

void X11PressMatcher::note(xcb_keycode_t keycode, xcb_timestamp_t time, bool ours)
{
    last_ = {keycode, time, ours ? Kind::ours : Kind::watched};
}

void X11PressMatcher::released() { last_ = {}; }

std::optional<InputEvent> X11PressMatcher::settle()
{
    if (!pending_)
        return std::nullopt;
    auto pending = std::move(*pending_);
    pending_.reset();
    // A grabbed press that turns up after settling then gets `pass` instead of being decided a
    // second time.
    if (last_.kind == Kind::pending && last_.keycode == pending.keycode && last_.time == pending.time)
        last_.kind = Kind::watched;
    return std::move(pending.event);
}

X11PressMatcher::Grabbed X11PressMatcher::grabbed(xcb_keycode_t keycode, xcb_timestamp_t time)
{
    // Used up whatever the outcome, so a second grabbed press with the same keycode and time gets
    // `unknown`.
    const LastPress last = std::exchange(last_, {});
    if (pending_ && pending_->keycode == keycode && pending_->time == time) {
        Grabbed result{Verdict::decide, std::move(pending_->event)};
        pending_.reset();
        return result;
    }
    if (last.keycode == keycode && last.time == time && (last.kind == Kind::ours || last.kind == Kind::watched))
        return {Verdict::pass, std::nullopt};
    return {Verdict::unknown, std::nullopt};
}

bool X11PressMatcher::sawRaw(xcb_keycode_t keycode, xcb_timestamp_t time) const
{
    // Ask this before grabbed(), which clears the state read here.
    if (pending_ && pending_->keycode == keycode && pending_->time == time)
        return true;
    return last_.kind != Kind::none && last_.keycode == keycode && last_.time == time;
}

std::optional<std::uint32_t> X11PressMatcher::due(Clock::time_point now)
{
    if (!pending_ || pending_->fence || pending_->deadline > now)
        return std::nullopt;
    // A fresh token per fence keeps a late fence for an earlier press from settling a newer one.
    pending_->fence = ++fences_;
    return pending_->fence;
}

std::optional<X11PressMatcher::Clock::time_point> X11PressMatcher::deadline() const
{
    if (!pending_ || pending_->fence)
        return std::nullopt;
    return pending_->deadline;
}

std::optional<InputEvent> X11PressMatcher::fenced(std::uint32_t token)
{
    if (!pending_ || pending_->fence != token)
        return std::nullopt;
    return settle();
}

} // namespace platform
