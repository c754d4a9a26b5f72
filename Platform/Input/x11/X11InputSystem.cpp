// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputSystem.h"

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Input/x11/X11EventTap.h"
#include "Platform/Input/x11/X11InputStream.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"

namespace platform {

// The first open is only a probe: its connection is dropped, and being outside the try, its
// X11Error reaches the caller. A failure of the second leaves stream_ null, which the methods
// below test before using it.
X11InputSystem::X11InputSystem(const std::string& displayName, std::shared_ptr<const ProcessTrust> trust,
                               Duration tapTimeout, X11InputOptions options)
    : trust_(std::move(trust))
{
    // A display that does not answer at all is the caller's to handle; one
    // that answers without what taps need leaves this system inert.
    X11Connection::open(displayName);
    try {
        stream_ = X11InputStream::open(displayName, tapTimeout, std::move(options));
    } catch (const X11Error& error) {
        Logger("com.caldremon.tervalin.platform", "input")
            .error(std::string("Input cannot be tapped: ") + error.what());
    }
}

X11InputSystem::~X11InputSystem() = default;

std::shared_ptr<EventTap> X11InputSystem::createSessionEventTap(InputEventMask mask, EventTapCallback callback)
{
    // Trust is asked for at each creation, so a grant given after construction counts for the next
    // tap.
    if (!stream_ || !trust_->isAccessibilityTrusted())
        return nullptr;
    // The stream's list holds taps weakly, so the caller must keep the returned pointer for the
    // tap to live. The newest active tap is the one grabs follow.
    auto tap = std::make_shared<X11EventTap>(mask, std::move(callback), stream_);
    stream_->addTap(tap);
    return tap;
}

std::optional<InputEvent> X11InputSystem::createKeyboardEvent(
    EventSourceStateID sourceState, std::uint16_t keyCode, bool keyDown)
{
    // A private source starts with no modifiers; other sources take those of the keyboard at this
    // moment.
    const std::uint64_t flags =
        sourceState == EventSourceStateID::privateState || !stream_ ? 0 : stream_->modifierFlags();
    return InputEvent::keyboard(keyCode, keyDown, flags);
}

void X11InputSystem::post(const InputEvent& event)
{
    if (stream_)
        stream_->post({event});
}

void X11InputSystem::postTogether(const std::vector<InputEvent>& events)
{
    if (stream_)
        stream_->post(events);
}

bool X11InputSystem::holdsKeyboardTooLong() const { return stream_ && stream_->holdsKeyboardTooLong(); }

std::optional<InputPoint> X11InputSystem::location() const
{
    if (!stream_)
        return std::nullopt;
    return stream_->pointerLocation();
}

std::uint32_t X11InputSystem::pressedMouseButtons() const { return stream_ ? stream_->pressedMouseButtons() : 0; }

bool X11InputSystem::warp(InputPoint point)
{
    if (!stream_)
        return false;
    // True means the move was handed to the stream, not that the pointer is known to have arrived.
    stream_->post({InputEvent::mouse(InputEventType::mouseMoved, point, 0)});
    return true;
}

bool X11InputSystem::postScrollWheel(std::int32_t pixels)
{
    if (!stream_)
        return false;
    // Half a click is added away from zero before the truncating division. Were a click 10 points,
    // 14 would give 19 / 10 = 1 and -15 would give -20 / 10 = -2. The 64-bit sum cannot overflow
    // near the limits of pixels.
    std::int64_t clicks = (static_cast<std::int64_t>(pixels) + (pixels < 0 ? -1 : 1) * pointsPerWheelClick / 2) /
                          pointsPerWheelClick;
    // With that same 10, a movement of 4 gives 9 / 10 = 0 and is raised to one click.
    if (clicks == 0 && pixels != 0)
        clicks = pixels < 0 ? -1 : 1;
    if (clicks == 0)
        return true;
    InputEvent event = InputEvent::mouse(InputEventType::scrollWheel, stream_->pointerLocation(), 0);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, clicks);
    stream_->post({event});
    return true;
}

} // namespace platform
