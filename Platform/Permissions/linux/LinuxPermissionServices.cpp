// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/LinuxPermissionServices.h"

#include <cstdlib>

namespace platform {

// Answers capture questions from a watch that exists only when a display name was given; without
// one, both the check and the request return false. Opening settings only writes a log notice for
// the permission.
LinuxPermissionServices::LinuxPermissionServices(const std::string& display, X11CaptureWatch::Timing timing)
{
    // Without DISPLAY there is no X11 session to capture, whatever else runs.
    if (!display.empty())
        captureWatch_ = std::make_unique<X11CaptureWatch>(display, timing);
}

std::string LinuxPermissionServices::processDisplay()
{
    const char* value = std::getenv("DISPLAY");
    // An unset DISPLAY and an empty one both become the empty string, which the constructor takes
    // as no display.
    return value == nullptr ? std::string() : std::string(value);
}

bool LinuxPermissionServices::preflightScreenCaptureAccess()
{
    return captureWatch_ && captureWatch_->allowsCapture();
}

bool LinuxPermissionServices::requestScreenCaptureAccess()
{
    // checkNow does not wait, so the value returned below may still be the answer from before this
    // request; a later preflight picks up the new one.
    if (captureWatch_)
        captureWatch_->checkNow();
    return preflightScreenCaptureAccess();
}

void LinuxPermissionServices::openSettings(PrivacyPermission permission)
{
    // Without a default label, compilers that warn about unhandled enumerators will point here
    // when a permission is added.
    switch (permission) {
    case PrivacyPermission::accessibility:
        logger_.notice("Input and window control come with the X server's XInput 2.2 and XTest; no desktop settings "
                       "grant them, so none were opened");
        return;
    case PrivacyPermission::inputMonitoring:
        logger_.notice("The keyboard watch comes with the X server's XInput 2.2; no desktop settings grant it, so "
                       "none were opened");
        return;
    case PrivacyPermission::screenRecording:
        logger_.notice("Screen capture is open to every client of the X display; no desktop settings grant it, so "
                       "none were opened");
        return;
    }
}

} // namespace platform
