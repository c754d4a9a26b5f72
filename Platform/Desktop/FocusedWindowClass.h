// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace platform {

// The class names of a window (on X11 its WM_CLASS): the instance name and
// the class name, which tell what program drew it.
struct WindowClassNames {
    std::string instance;
    std::string className;

    bool operator==(const WindowClassNames&) const = default;
};

// The class names of the window that has the keyboard focus now. May be
// called from any thread.
class FocusedWindowClass {
public:
    virtual ~FocusedWindowClass() = default;

    // Nothing when no window has the focus or it names no class.
    virtual std::optional<WindowClassNames> focusedWindowClass() const = 0;
};

} // namespace platform
