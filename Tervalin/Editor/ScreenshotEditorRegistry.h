// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/Published.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ApplicationPresence;
}

namespace tervalin::app {

class EditorWindow;

// The open editor windows, in the order they were opened: the taskbar shows
// one item for them and cycles through them, and a capture leaves them on
// screen while it hides the application's other windows. Main queue only.
class ScreenshotEditorRegistry {
public:
    using Windows = std::vector<std::shared_ptr<EditorWindow>>;

    // Bringing a window forward makes the application a regular one (its
    // windows listed in the taskbar) through `presence`, when given.
    explicit ScreenshotEditorRegistry(platform::ApplicationPresence* presence = nullptr) : presence_(presence) {}

    const Windows& windows() const { return windows_.get(); }
    // Observers hear of every change of the list before it takes effect, and
    // also, with the same list, when the focus moves between editor windows
    // or away from them, so that they can ask hasKeyWindow() again.
    platform::Subscription observe(std::function<void(const Windows&)> observer)
    {
        return windows_.subscribe(std::move(observer));
    }

    // Adds a window at the end, unless it is in the list already.
    void registerWindow(std::shared_ptr<EditorWindow> window);
    // Removes the window wherever it is in the list.
    void unregisterWindow(const EditorWindow& window);
    // One of the windows has the keyboard focus.
    bool hasKeyWindow() const;
    // Brings one editor window forward, cycling: the one after the focused
    // one, or the last one opened when none of them has the focus.
    void bringAllToFront();
    // An editor window gained or lost the focus.
    void keyWindowDidChange();

private:
    platform::ApplicationPresence* presence_;
    platform::Published<Windows> windows_;
};

} // namespace tervalin::app
