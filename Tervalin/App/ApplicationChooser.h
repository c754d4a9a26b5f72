// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// What the panel that picks an application says and where it starts.
struct ApplicationChooserRequest {
    std::string title;
    std::string prompt;
    std::filesystem::path startFolder;

    bool operator==(const ApplicationChooserRequest&) const = default;
};

// The panel in which the user picks one application; the settings views
// provide it. Main queue only.
class ApplicationChooser {
public:
    virtual ~ApplicationChooser() = default;

    // Lets the user pick one application (files only, no folders) and calls
    // `done` once on the main queue with its identifier (its desktop entry's
    // id), or with none when the user cancelled or picked something that is
    // no application or has no identifier.
    virtual void chooseApplication(const ApplicationChooserRequest& request,
                                   std::function<void(std::optional<std::string> bundleID)> done) = 0;
};

} // namespace tervalin::app
