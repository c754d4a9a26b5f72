// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarEditorWindows.h"

#include "Tervalin/Editor/EditorWindow.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include <algorithm>

namespace tervalin::app {

namespace {

ScreenshotEditorWindowsState stateOf(const ScreenshotEditorRegistry::Windows& windows)
{
    return {static_cast<int>(windows.size()),
            std::ranges::any_of(windows, [](const auto& window) { return window && window->isKey(); })};
}

} // namespace

TaskbarEditorWindows::TaskbarEditorWindows(std::shared_ptr<ScreenshotEditorRegistry> registry)
    : registry_(std::move(registry)), state_(stateOf(registry_->windows()))
{
    // The registry speaks with the list it is about to hold; the windows'
    // focus is already the new one.
    observation_ = registry_->observe([this](const ScreenshotEditorRegistry::Windows& windows) {
        ScreenshotEditorWindowsState next = stateOf(windows);
        if (next != state_.get())
            state_.set(next);
    });
}

void TaskbarEditorWindows::bringAllToFront() { registry_->bringAllToFront(); }

} // namespace tervalin::app
