// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Input/PointerControl.h"
#include "Platform/Input/x11/X11InputOptions.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

class X11InputStream;

// The input of an X session (see X11InputStream for how taps see it and
// hold chords back). Taps need the Accessibility grant, which on X11 means
// that the display offers XInput 2.2 and XTest; without them no tap is
// made and posts go nowhere. Posted events go in through XTest and are never
// taken for the user's own. The pointer moves, and scrolls in whole wheel
// clicks of pointsPerWheelClick, through XTest as well.
class X11InputSystem final : public InputSystem, public PointerControl {
public:
    // How long a grabbed press may wait for its tap's verdict before it is
    // passed on and the tap disabled: the keyboard is frozen meanwhile.
    static constexpr Duration defaultTapTimeout = std::chrono::milliseconds(500);

    // Opens a connection of its own to the display (empty: DISPLAY). Throws
    // X11Error when the display does not answer.
    X11InputSystem(const std::string& displayName, std::shared_ptr<const ProcessTrust> trust,
                   Duration tapTimeout = defaultTapTimeout, X11InputOptions options = {});
    ~X11InputSystem() override;
    X11InputSystem(const X11InputSystem&) = delete;
    X11InputSystem& operator=(const X11InputSystem&) = delete;

    std::shared_ptr<EventTap> createSessionEventTap(InputEventMask mask, EventTapCallback callback) override;
    std::optional<InputEvent> createKeyboardEvent(
        EventSourceStateID sourceState, std::uint16_t keyCode, bool keyDown) override;
    void post(const InputEvent& event) override;
    void postTogether(const std::vector<InputEvent>& events) override;
    bool holdsKeyboardTooLong() const override;

    static constexpr std::int32_t pointsPerWheelClick = wheelClickPixels;

    std::optional<InputPoint> location() const override;
    std::uint32_t pressedMouseButtons() const override;
    bool warp(InputPoint point) override;
    // Whole clicks, rounded to the nearest, at least one for any movement;
    // none for none.
    bool postScrollWheel(std::int32_t pixels) override;

private:
    const std::shared_ptr<const ProcessTrust> trust_;
    std::shared_ptr<X11InputStream> stream_; // none: the display cannot be tapped
};

} // namespace platform
