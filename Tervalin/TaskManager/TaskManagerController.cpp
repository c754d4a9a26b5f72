// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/TaskManagerController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

TaskManagerController::TaskManagerController(Services services)
    : services_(std::move(services)), hotKey_(services_.hotKeys, services_.mainQueue, 1, "TMgr")
{
    TaskManagerCellState initial;
    initial.isPinned = services_.defaults.boolValue(pinnedKey).value_or(false);
    state_.set(initial);
}

TaskManagerController::~TaskManagerController()
{
    // The window goes without reporting back to a controller being
    // destroyed.
    window_.reset();
}

void TaskManagerController::update(const std::function<void(TaskManagerCellState&)>& change)
{
    TaskManagerCellState next = state_.get();
    change(next);
    if (!(next == state_.get()))
        state_.set(next);
}

void TaskManagerController::show()
{
    // The application in front, unless it is this one: asked from the tray
    // or the taskbar, we are in front and the remembered one stays.
    const auto front = services_.workspace.frontmostApplication();
    if (!front)
        previousApp_.reset();
    else if (front->processIdentifier != services_.ownPid)
        previousApp_ = front->processIdentifier;

    if (window_) {
        window_->bringForward();
        return;
    }
    window_ = services_.makeWindow(*this);
    services_.setDockWindow(dockToken, true);
    window_->bringForward();
    update([](TaskManagerCellState& state) { state.isOpen = true; });
    update([](TaskManagerCellState& state) { state.isKeyWindow = true; });
}

void TaskManagerController::togglePinned()
{
    const bool pinned = !state_.get().isPinned;
    update([pinned](TaskManagerCellState& state) { state.isPinned = pinned; });
    try {
        services_.defaults.set(std::string(pinnedKey), platform::DefaultsValue(pinned));
    } catch (const std::exception& error) {
        // The pin still holds for this session.
        vantrel::core::VantrelLogger::app().error(std::string("Could not store the task manager's pin: ")
                                                  + error.what());
    }
}

void TaskManagerController::closeWindow()
{
    if (window_)
        window_->close();
}

void TaskManagerController::windowWillClose()
{
    // The closed window is never shown again; it is deleted once its close
    // has run, not from inside its own handler.
    if (window_)
        services_.mainQueue->async([closed = std::shared_ptr<TaskManagerWindow>(std::move(window_))] {});
    update([](TaskManagerCellState& state) {
        state.isOpen = false;
        state.isKeyWindow = false;
    });
    services_.setDockWindow(dockToken, false);
    reactivatePreviousApp();
    previousApp_.reset();
}

void TaskManagerController::windowDidMiniaturize()
{
    update([](TaskManagerCellState& state) { state.isKeyWindow = false; });
    reactivatePreviousApp();
}

void TaskManagerController::windowDidBecomeKey()
{
    update([](TaskManagerCellState& state) { state.isKeyWindow = true; });
}

void TaskManagerController::windowDidResignKey()
{
    update([](TaskManagerCellState& state) { state.isKeyWindow = false; });
}

void TaskManagerController::reactivatePreviousApp()
{
    if (!previousApp_ || *previousApp_ == services_.ownPid)
        return;
    // One that quit meanwhile is simply not there to activate.
    services_.applications.activate(*previousApp_);
}

} // namespace tervalin::app
