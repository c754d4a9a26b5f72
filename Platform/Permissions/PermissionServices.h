// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The privacy permissions a system may keep settings for.
enum class PrivacyPermission { accessibility, inputMonitoring, screenRecording };

// What the system offers about the privacy permissions a program holds: the
// screen-capture check and request, and showing the user where a permission
// is granted. Accessibility and Input Monitoring have no checks here because
// the processes that hold them report their own state.
class PermissionServices {
public:
    virtual ~PermissionServices() = default;

    // Whether this process may capture the screen now. Never prompts.
    virtual bool preflightScreenCaptureAccess() = 0;
    // Asks for screen-capture access where the system can ask (possibly with
    // a prompt of its own) and returns whether access is granted afterwards.
    virtual bool requestScreenCaptureAccess() = 0;
    // Opens the system's settings where `permission` is granted. Where the
    // system keeps no such settings nothing opens; the backend logs what
    // provides the permission instead, the caller is not told.
    virtual void openSettings(PrivacyPermission permission) = 0;
};

} // namespace platform
