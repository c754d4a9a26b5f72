// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarCellPress.h"

#include <cmath>

namespace tervalin::app {

// Tells a click from a long press using a start point, a timer and a few flags. A press starts the
// timer; drag, release and cancel do nothing unless a press is being tracked. If the timer runs
// out first, the long press is called and the later release is swallowed.
TaskbarCellPress::TaskbarCellPress(std::shared_ptr<platform::Queue> mainQueue, platform::Duration longPressDuration)
    : mainQueue_(std::move(mainQueue)), longPressDuration_(longPressDuration)
{
}

TaskbarCellPress::~TaskbarCellPress() { longPressTimer_.cancel(); }

double TaskbarCellPress::distanceFromStart(vantrel::core::Point at) const
{
    return std::hypot(at.x - start_.x, at.y - start_.y);
}

void TaskbarCellPress::setPressed(bool pressed)
{
    if (isPressed_ == pressed)
        return;
    isPressed_ = pressed;
    if (onPressedChange)
        onPressedChange();
}

void TaskbarCellPress::press(vantrel::core::Point at)
{
    longPressTimer_.cancel();
    tracking_ = true;
    start_ = at;
    didTriggerLongPress_ = false;
    longPressFailed_ = false;
    // The guard keeps a timer that outlives the cell from calling into it.
    longPressTimer_ = mainQueue_->asyncAfter(longPressDuration_, lifetime_.guard([this] { longPressLasted(); }));
    setPressed(true);
}

void TaskbarCellPress::longPressLasted()
{
    if (!tracking_ || longPressFailed_)
        return;
    didTriggerLongPress_ = true;
    if (onLongPress)
        onLongPress();
}

void TaskbarCellPress::drag(vantrel::core::Point at)
{
    if (!tracking_)
        return;
    // The limit is exclusive: a move of 12 across and 9 down is 15 away and still near, while
    // exactly 16 is not.
    const bool near = distanceFromStart(at) < movementLimit;
    if (!near && !longPressFailed_) {
        longPressFailed_ = true;
        longPressTimer_.cancel();
    }
    // Coming back restores the pressed look, but longPressFailed_ stays set until the next press.
    setPressed(near);
}

void TaskbarCellPress::release(vantrel::core::Point at)
{
    if (!tracking_)
        return;
    tracking_ = false;
    longPressTimer_.cancel();
    const bool near = distanceFromStart(at) < movementLimit;
    setPressed(false);
    if (didTriggerLongPress_) {
        didTriggerLongPress_ = false;
        return;
    }
    // Last: activating may rebuild the strip around the cell.
    if (near && onActivate) {
        // The copy keeps the running function alive if activating replaces onActivate or destroys
        // this object.
        const auto activate = onActivate;
        activate();
    }
}

void TaskbarCellPress::cancel()
{
    if (!tracking_)
        return;
    tracking_ = false;
    longPressTimer_.cancel();
    setPressed(false);
}

} // namespace tervalin::app
