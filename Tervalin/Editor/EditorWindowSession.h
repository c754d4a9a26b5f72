// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace tervalin::app {

class EditorWindow;
class ScreenshotEditorRegistry;

// The bookkeeping of one editor window from its opening until it closes: it
// keeps itself alive while the window is open, and when the window closes it
// takes the window out of the registry and runs the caller's close action,
// once. The window and the registry are held weakly, so late calls (a close
// button pressed again, a deferred call after the close) find nothing and do
// nothing. Main queue only.
class EditorWindowSession {
public:
    std::weak_ptr<EditorWindow> window;
    std::function<void()> onClose;
    // The session itself, from the opening until the window closes.
    std::shared_ptr<EditorWindowSession> selfRetain;
    std::weak_ptr<ScreenshotEditorRegistry> registry;

    // The window is closing; the window calls this, any number of times.
    void windowWillClose();
    // The window gained or lost the keyboard focus.
    void windowDidChangeKey();
};

} // namespace tervalin::app
