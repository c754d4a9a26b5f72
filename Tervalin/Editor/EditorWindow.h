// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// An editor's window as the registry and the editor's own buttons use it.
// Main queue only.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // The window has the keyboard focus.
    virtual bool isKey() const = 0;
    virtual bool isMinimized() const = 0;
    // Un-minimises it (if needed), raises it and gives it the focus, whatever
    // application is in front.
    virtual void bringForward() = 0;
    // As a click on its close, minimise or zoom button does. Closing tells
    // the window's session once, also when asked twice.
    virtual void close() = 0;
    virtual void minimize() = 0;
    // Maximises it, or gives it back its size before.
    virtual void zoom() = 0;
};

} // namespace tervalin::app
