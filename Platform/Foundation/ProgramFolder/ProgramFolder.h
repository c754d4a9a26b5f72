// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Tervalin's programs live side by side in one private folder: installed,
// <prefix>/libexec/tervalin (the package's /usr/libexec/tervalin); in a
// build tree, build/<preset>/libexec/tervalin. Each program finds the others
// in its own folder and nowhere else, and the data they read lies in the
// matching <prefix>/share/tervalin. The folder holds nothing but these
// programs (and, in a build tree, the file managers' modules beside their
// helper).
struct ProgramFolder {
    ProgramFolder() = delete;

    static constexpr std::string_view application = "Tervalin";
    static constexpr std::string_view inputAgent = "TervalinInputAgent";
    static constexpr std::string_view windowAgent = "TervalinWindowAgent";
    // The file managers' modules start it for every file action.
    static constexpr std::string_view fileActions = "TervalinFileActions";

    // Every program of the folder.
    static constexpr std::array<std::string_view, 4> programs{application, inputAgent, windowAgent, fileActions};

    // Each program's file in `folder`, in the order of `programs`.
    static std::vector<std::filesystem::path> programFiles(const std::filesystem::path& folder);

    // The folder of `executable`, an absolute path, when its file is one of
    // the programs; none for any other file.
    static std::optional<std::filesystem::path> holding(const std::filesystem::path& executable);

    // The folder of the program this process runs (/proc/self/exe); none
    // when it runs another program, a test's say.
    static std::optional<std::filesystem::path> ofThisProcess();

    // Where the programs' data lies: <prefix>/share/tervalin for the folder
    // <prefix>/libexec/tervalin.
    static std::filesystem::path dataFolder(const std::filesystem::path& folder);
};

} // namespace platform
