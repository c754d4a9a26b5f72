// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// What the system offers about the privacy permissions a program holds: the
// screen-capture check and request, and the opening of a settings pane by its
// URL. Accessibility and Input Monitoring have no checks here because the
// processes that hold them report their own state.
class PermissionServices {
public:
    virtual ~PermissionServices() = default;

    // Whether this process may capture the screen now. Never prompts.
    virtual bool preflightScreenCaptureAccess() = 0;
    // Asks for screen-capture access where the system can ask (possibly with
    // a prompt of its own) and returns whether access is granted afterwards.
    virtual bool requestScreenCaptureAccess() = 0;
    // Opens the settings pane that `url` names. A URL the system cannot show
    // opens nothing; the backend logs that, the caller is not told.
    virtual void openSettingsURL(const std::string& url) = 0;
};

} // namespace platform
