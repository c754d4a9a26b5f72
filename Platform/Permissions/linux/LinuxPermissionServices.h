// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Permissions/PermissionServices.h"
#include "Platform/Permissions/linux/X11CaptureWatch.h"

#include <memory>
#include <string>

namespace platform {

// Permissions as an X11 session has them. Screen capture is granted when the
// display answers a get-image of its root window, asked on a thread of its
// own (X11CaptureWatch) so that no caller waits on the X server; nothing on
// X11 can prompt for it, so a request only asks the thread to check again.
// No desktop keeps settings for these permissions: XInput 2.2 and XTest come
// with the X server, and every client may read the display. Opening their
// settings opens nothing and logs that.
class LinuxPermissionServices final : public PermissionServices {
public:
    // `display` as DISPLAY names it; empty: no display. The display is asked
    // whether it can be read as `timing` says.
    explicit LinuxPermissionServices(const std::string& display, X11CaptureWatch::Timing timing = {});

    // DISPLAY of this process.
    static std::string processDisplay();

    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    void openSettings(PrivacyPermission permission) override;

private:
    // None without a display.
    std::unique_ptr<X11CaptureWatch> captureWatch_;
    const Logger logger_{"com.caldremon.tervalin.platform", "permissions"};
};

} // namespace platform
