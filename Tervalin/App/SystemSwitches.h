// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace platform {
class SystemSettings;
}

namespace tervalin::app {

// A desktop setting that could not be read or changed; what() is the
// sentence for the user ("Dark appearance is not available on this
// desktop.").
class SystemSwitchError : public std::runtime_error {
public:
    explicit SystemSwitchError(const std::string& what, bool notAvailable = false)
        : std::runtime_error(what), notAvailable_(notAvailable)
    {
    }
    // The desktop has no such setting at all, rather than refusing it.
    bool notAvailable() const { return notAvailable_; }

private:
    bool notAvailable_;
};

// Why the desktop did not take the last change of one of the file manager's
// switches.
struct FileManagerSwitchFailure {
    std::string message;
    bool notAvailable = false;

    friend bool operator==(const FileManagerSwitchFailure&, const FileManagerSwitchFailure&) = default;
};

// The desktop's own settings that the application switches for the user.
// Each blocks on the desktop's settings service: call them off the main
// thread. Each throws SystemSwitchError.

// Flips the dark appearance from what the desktop has now.
void toggleDarkAppearance(platform::SystemSettings& settings);
// Changes the file manager's display, then makes it take the change up;
// the file manager is not restarted when the change failed.
void setFinderShowsAllExtensions(platform::SystemSettings& settings, bool shows);
void setFinderShowsHiddenFiles(platform::SystemSettings& settings, bool shows);
// Reads the file manager's display; throws when the desktop cannot say.
bool finderShowsAllExtensions(platform::SystemSettings& settings);
bool finderShowsHiddenFiles(platform::SystemSettings& settings);

} // namespace tervalin::app
