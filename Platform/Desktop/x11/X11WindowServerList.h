// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/X11/X11ReplyMemo.h"

#include <cstdint>
#include <memory>

namespace platform {

// The window list of an X session: every managed client window, the topmost
// first (X11ClientList), described from one reading of all of them
// (X11ClientReader). A window's number is its client window id; its bounds
// are its frame, decorations included; it is on screen when it is mapped,
// not minimised and on the current desktop; its layer follows its window
// type (ordinary windows and dialogs 0, unless they ask to stay off
// taskbars). A window whose process is unknown has no owner pid. On a
// connection with a reply cache the list is made again only once the server
// has said that something changed. Every member may be called from any
// thread.
class X11WindowServerList final : public WindowServerList {
public:
    explicit X11WindowServerList(std::shared_ptr<X11RunningApplications> applications);

    std::optional<json::Value> copyWindowInfo(std::uint32_t options) const override;

    // The layer a window is listed on.
    static std::int64_t layerOf(const X11ClientWindow& window);

private:
    std::optional<json::Value> readWindowInfo(std::uint32_t options) const;

    const std::shared_ptr<X11RunningApplications> applications_;
    const X11ClientReader reader_;
    mutable X11ReplyMemo<std::uint32_t, std::optional<json::Value>> lists_;
};

} // namespace platform
