#pragma once

#include <stdexcept>

namespace platform {
class SystemSettings;
}

namespace tervalin::app {

// A desktop setting that could not be read or changed; what() is the
// sentence for the user ("Dark appearance is not available on this
// desktop.").
class SystemSwitchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

} // namespace tervalin::app
