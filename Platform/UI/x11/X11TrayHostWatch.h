// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Tells when a system tray comes to the display or leaves it: a tray (the
// XEmbed system tray of the freedesktop rules) owns the selection
// _NET_SYSTEM_TRAY_S<screen>, and XFixes tells whenever its owner changes or
// goes. Works on a connection of its own; `changed` runs on the watch's
// event thread once per change, until the watch goes. Without a display or
// without XFixes it tells nothing.
class X11TrayHostWatch {
public:
    // The display of that name; empty: the one DISPLAY names.
    explicit X11TrayHostWatch(std::function<void()> changed, const std::string& displayName = {});
    ~X11TrayHostWatch();
    X11TrayHostWatch(const X11TrayHostWatch&) = delete;
    X11TrayHostWatch& operator=(const X11TrayHostWatch&) = delete;

    bool isWatching() const { return pump_ != nullptr; }

private:
    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11EventPump> pump_;
    Subscription subscription_;
};

} // namespace platform
