// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An application the system knows how to start, found by its bundle
// identifier (on Linux, its desktop-entry id).
struct InstalledApplication {
    std::string bundleIdentifier;
    // Where the system found it: its bundle, or its desktop entry.
    std::filesystem::path location;

    bool operator==(const InstalledApplication&) const = default;
};

// Finds and starts applications. Every member may be called from any thread.
class ApplicationLauncher {
public:
    // Nothing when `error` is empty: the launch was handed to the system.
    using Completion = std::function<void(std::optional<std::string> error)>;

    virtual ~ApplicationLauncher() = default;

    // Nothing when no installed application has that identifier.
    virtual std::optional<InstalledApplication> applicationWithBundleIdentifier(
        std::string_view bundleIdentifier) const = 0;

    // Starts the application with `arguments`, each passed to it as one
    // argument as it is (never through a shell); an application that runs
    // already is asked to reopen instead (to show a window again). Returns at
    // once; `completion` is called once, on any thread, possibly before this
    // returns.
    virtual void openApplication(const InstalledApplication& application, std::vector<std::string> arguments,
                                 Completion completion) = 0;
};

} // namespace platform
