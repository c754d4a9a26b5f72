// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/FocusedWindowClass.h"
#include "Platform/X11/X11Connection.h"

#include <memory>

namespace platform {

// The window manager's active window (_NET_ACTIVE_WINDOW), else the X
// input focus, and its WM_CLASS.
class X11FocusedWindowClass final : public FocusedWindowClass {
public:
    explicit X11FocusedWindowClass(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

    std::optional<WindowClassNames> focusedWindowClass() const override;

private:
    std::shared_ptr<X11Connection> connection_;
};

} // namespace platform
