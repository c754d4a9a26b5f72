// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelFinderSyncExtension/FinderMenu.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::finder_extension {

// The helper program's name in the program folder.
inline constexpr std::string_view finderHelperProgramName = platform::ProgramFolder::fileActions;

// One request to the helper, as its command line carries it:
//   cut <path>...           the selection to cut
//   paste [<folder>]        move the cut items into the folder
//   new-text-file [<folder>]
//   new-folder [<folder>]
//   open-clipboard-path
// A missing folder stands for "no target folder".
struct FinderHelperCommand {
    FinderAction action = FinderAction::openClipboardPath;
    std::vector<std::filesystem::path> paths;

    friend bool operator==(const FinderHelperCommand&, const FinderHelperCommand&) = default;
};

// The arguments after the program's name for an action chosen in `menu`.
std::vector<std::string> finderHelperArguments(FinderAction action, const FinderMenu& menu);

// The command in the arguments after the program's name; nothing for an
// unknown verb, a relative path or paths an action does not take.
std::optional<FinderHelperCommand> parseFinderHelperCommand(const std::vector<std::string>& arguments);

} // namespace vantrel::finder_extension
