// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/ApplicationChooser.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class ApplicationLookup;
}

namespace tervalin::app {

// The chooser of installed applications over the desktop's entries: a
// searchable list, run modally on the main thread. The keyboard panel gets
// the chosen application's id; the taskbar, which pins files, its desktop
// entry.
class DesktopApplicationChooser final : public ApplicationChooser {
public:
    explicit DesktopApplicationChooser(const platform::ApplicationLookup& applications) : applications_(applications)
    {
    }

    void chooseApplication(const ApplicationChooserRequest& request,
                           std::function<void(std::optional<std::string> bundleID)> done) override;

    // The chosen application's desktop entry; nothing when the user
    // cancelled.
    std::optional<std::filesystem::path> chooseEntry(const std::string& title, const std::string& prompt) const;

private:
    const platform::ApplicationLookup& applications_;
};

} // namespace tervalin::app
