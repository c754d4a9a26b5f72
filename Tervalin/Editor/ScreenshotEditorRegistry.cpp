// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include "Tervalin/Editor/EditorWindow.h"

#include "Platform/UI/ApplicationPresence.h"

#include <algorithm>

namespace tervalin::app {

// Keeps the editor windows in one published list. Changes are made on a copy and set as a whole,
// and setting the same list again signals a moved focus. Null and already listed windows are
// ignored when registering.
void ScreenshotEditorRegistry::registerWindow(std::shared_ptr<EditorWindow> window)
{
    if (!window || std::ranges::find(windows_.get(), window) != windows_.get().end())
        return;
    Windows next = windows_.get();
    next.push_back(std::move(window));
    windows_.set(std::move(next));
}

void ScreenshotEditorRegistry::unregisterWindow(const EditorWindow& window)
{
    Windows next = windows_.get();
    // Set only if something was erased, so an unknown window causes no notice.
    if (std::erase_if(next, [&](const auto& entry) { return entry.get() == &window; }) > 0)
        windows_.set(std::move(next));
}

bool ScreenshotEditorRegistry::hasKeyWindow() const
{
    return std::ranges::any_of(windows_.get(), [](const auto& window) { return window->isKey(); });
}

void ScreenshotEditorRegistry::bringAllToFront()
{
    const Windows& windows = windows_.get();
    if (windows.empty())
        return;
    if (presence_)
        presence_->setActivationPolicy(platform::ActivationPolicy::regular);
    const auto key = std::ranges::find_if(windows, [](const auto& window) { return window->isKey(); });
    std::shared_ptr<EditorWindow> target = windows.back();
    // With three windows and index 2 focused, (2 + 1) % 3 picks index 0. A lone window is brought
    // forward itself.
    if (key != windows.end() && windows.size() >= 2)
        target = windows[static_cast<std::size_t>(key - windows.begin() + 1) % windows.size()];
    target->bringForward();
}

void ScreenshotEditorRegistry::keyWindowDidChange() { windows_.set(windows_.get()); }

} // namespace tervalin::app
