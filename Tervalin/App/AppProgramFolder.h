// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tervalin::app {

// The application's program folder (see platform::ProgramFolder): where it
// and its helpers are installed. Helpers are looked for there only.
class AppProgramFolder {
public:
    AppProgramFolder() = default;
    explicit AppProgramFolder(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

    // The folder of the running program; none when it runs from none.
    static AppProgramFolder installed();

    const std::optional<std::filesystem::path>& path() const { return path_; }
    // Where its data lies, <prefix>/share/tervalin; none without a folder.
    std::optional<std::filesystem::path> dataFolder() const;

    // What starts the application: <prefix>/bin/tervalin when the folder is
    // <prefix>/libexec/tervalin and that command leads to its program, else
    // the program in the folder; none without a folder.
    std::optional<std::filesystem::path> launchCommand(const platform::FileManager& files) const;

    // The helper program of that name ("TervalinInputAgent") in the folder
    // when it is there; never looked for anywhere else, so no program beside
    // the folder can pass for ours.
    std::optional<std::filesystem::path> helperAppURL(std::string_view programName,
                                                      const platform::FileManager& files) const;
    // The helper's program file, whether or not it is there (the
    // fingerprint tells); none without a folder or for a name that is not a
    // plain file name.
    std::optional<std::filesystem::path> agentExecutableURL(std::string_view programName) const;

private:
    std::optional<std::filesystem::path> path_;
};

} // namespace tervalin::app
