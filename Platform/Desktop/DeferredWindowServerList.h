// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowServerList.h"

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// A window list made at its first reading, on the thread that reads it:
// making the X session's list scans the installed applications' desktop
// entries and asks the X server, which the main thread must not wait for,
// so the one who asks for the list on the main thread hands over the
// making instead. May be called from any thread.
class DeferredWindowServerList final : public WindowServerList {
public:
    explicit DeferredWindowServerList(std::function<std::unique_ptr<WindowServerList>()> make);
    ~DeferredWindowServerList() override;

    std::optional<json::Value> copyWindowInfo(std::uint32_t options) const override;

private:
    mutable std::once_flag made_;
    mutable std::function<std::unique_ptr<WindowServerList>()> make_;
    mutable std::unique_ptr<WindowServerList> list_;
};

} // namespace platform
