// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarFeatureCells.h"

#include "Platform/Foundation/Subscription.h"

#include <memory>

namespace tervalin::app {

class ScreenshotEditorRegistry;

// The registry of open editor windows as the strip's editor cell sees it:
// how many there are and whether one of them has the focus, published again
// whenever a window opens or closes or the focus moves between them. Main
// queue only.
class TaskbarEditorWindows final : public ScreenshotEditorWindows {
public:
    explicit TaskbarEditorWindows(std::shared_ptr<ScreenshotEditorRegistry> registry);
    TaskbarEditorWindows(const TaskbarEditorWindows&) = delete;
    TaskbarEditorWindows& operator=(const TaskbarEditorWindows&) = delete;

    platform::Published<ScreenshotEditorWindowsState>& state() override { return state_; }
    void bringAllToFront() override;

private:
    std::shared_ptr<ScreenshotEditorRegistry> registry_;
    platform::Published<ScreenshotEditorWindowsState> state_;
    platform::Subscription observation_;
};

} // namespace tervalin::app
