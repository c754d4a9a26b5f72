// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Bundle/InfoDictionary.h"
#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// The application's own bundle: where it is installed and what its
// information dictionary says. Helpers are looked for inside it only.
class AppBundle {
public:
    AppBundle() = default;
    AppBundle(std::optional<std::filesystem::path> root, platform::InfoDictionary info)
        : root_(std::move(root)), info_(std::move(info))
    {
    }

    // The bundle of the running program (found through its executable), with
    // its Contents/Info.plist; no root when the program runs outside one.
    static AppBundle installed(const platform::FileManager& files);
    // The bundle at `root` with the information dictionary found there.
    static AppBundle at(const std::filesystem::path& root, const platform::FileManager& files);

    const std::optional<std::filesystem::path>& root() const { return root_; }
    std::optional<std::filesystem::path> launchAgentsFolder() const;
    std::optional<std::filesystem::path> loginItemsFolder() const;

    // What starts the application: <prefix>/bin/tervalin when the bundle is
    // installed at <prefix>/lib/tervalin and that command leads to its
    // program, else the program inside the bundle; none without a bundle.
    std::optional<std::filesystem::path> launchCommand(const platform::FileManager& files) const;

    // CFBundleVersion and CFBundleShortVersionString, "unknown" when absent.
    std::string version() const;
    std::string shortVersion() const;

    // The helper application of that name ("TervalinInputAgent.app") in the
    // bundle's Contents/Library/LoginItems when it is there; never looked for
    // anywhere else, so no program beside the bundle can pass for ours.
    std::optional<std::filesystem::path> helperAppURL(std::string_view appName,
                                                      const platform::FileManager& files) const;
    // Its executable, Contents/MacOS/<name without ".app">; whether that file
    // exists is left to the caller.
    std::optional<std::filesystem::path> agentExecutableURL(std::string_view appName,
                                                            const platform::FileManager& files) const;

private:
    std::optional<std::filesystem::path> root_;
    platform::InfoDictionary info_;
};

} // namespace tervalin::app
