// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// What the window tells its controller.
class TaskManagerWindowEvents {
public:
    virtual ~TaskManagerWindowEvents() = default;
    virtual void windowWillClose() = 0;
    virtual void windowDidMiniaturize() = 0;
    virtual void windowDidBecomeKey() = 0;
    virtual void windowDidResignKey() = 0;
};

// The task manager's window as its controller drives it.
class TaskManagerWindow {
public:
    virtual ~TaskManagerWindow() = default;
    // Un-minimises, raises, activates and gives it the keyboard.
    virtual void bringForward() = 0;
    // As its close button would; the window reports windowWillClose.
    virtual void close() = 0;
};

} // namespace tervalin::app
