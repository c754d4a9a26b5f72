// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Geometry/Rect.h"

#include <functional>
#include <memory>

namespace tervalin::app {

// A press on a taskbar cell, told apart as a click or a long press. A click
// activates on release, when the pointer is less than 16 pt from where the
// press began; a press held for the long-press duration without travelling
// 16 pt calls the long press once, while still held, and its release then
// activates nothing; a press that wanders 16 pt or more does neither. The
// cell looks pressed while the pointer is within 16 pt of the start. Main
// queue only.
class TaskbarCellPress {
public:
    static constexpr double movementLimit = 16;

    TaskbarCellPress(std::shared_ptr<platform::Queue> mainQueue, platform::Duration longPressDuration);
    ~TaskbarCellPress();
    TaskbarCellPress(const TaskbarCellPress&) = delete;
    TaskbarCellPress& operator=(const TaskbarCellPress&) = delete;

    // Read when the press ends or has lasted; they may be replaced between
    // presses as the cell is rebuilt.
    std::function<void()> onActivate;
    std::function<void()> onLongPress;
    // Hears every change of isPressed(), for a redraw.
    std::function<void()> onPressedChange;

    void setLongPressDuration(platform::Duration duration) { longPressDuration_ = duration; }

    void press(vantrel::core::Point at);
    void drag(vantrel::core::Point at);
    void release(vantrel::core::Point at);
    // The press went elsewhere (the window lost the pointer grab): nothing
    // is called.
    void cancel();

    bool isPressed() const { return isPressed_; }
    bool didTriggerLongPress() const { return didTriggerLongPress_; }
    bool isTracking() const { return tracking_; }

private:
    double distanceFromStart(vantrel::core::Point at) const;
    void setPressed(bool pressed);
    void longPressLasted();

    std::shared_ptr<platform::Queue> mainQueue_;
    platform::Duration longPressDuration_;
    bool tracking_ = false;
    bool isPressed_ = false;
    bool didTriggerLongPress_ = false;
    // The long press fails for good once the pointer travelled 16 pt.
    bool longPressFailed_ = false;
    vantrel::core::Point start_;
    platform::WorkItem longPressTimer_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
