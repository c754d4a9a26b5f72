// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderHelperCommand.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vantrel::finder_extension {

namespace {

// Translates between an action chosen in the menu and the helper program's command line. One table
// of verbs serves both directions, so the verb that finderHelperArguments writes is the one
// parseFinderHelperCommand looks up. Building takes the paths from the menu's selection or target
// folder; parsing turns them back into a command and gives nothing when the verb or the paths do
// not fit. A new action needs an entry here and a larger array size.
constexpr std::array<std::pair<FinderAction, std::string_view>, 5> verbs{{
    {FinderAction::openClipboardPath, "open-clipboard-path"},
    {FinderAction::cutSelectedItems, "cut"},
    {FinderAction::pasteMoveHere, "paste"},
    {FinderAction::createTextFile, "new-text-file"},
    {FinderAction::createFolder, "new-folder"},
}};

std::string_view verbOf(FinderAction action)
{
    for (const auto& [candidate, verb] : verbs)
        if (candidate == action)
            return verb;
    // Reached only for an action without a table entry. The empty verb matches nothing in
    // parseFinderHelperCommand, so such a command line is refused.
    return {};
}

} // namespace

std::vector<std::string> finderHelperArguments(FinderAction action, const FinderMenu& menu)
{
    std::vector<std::string> arguments{std::string(verbOf(action))};
    switch (action) {
    case FinderAction::openClipboardPath: break;
    case FinderAction::cutSelectedItems:
        for (const auto& item : menu.selection)
            arguments.push_back(item.string());
        break;
    case FinderAction::pasteMoveHere:
    case FinderAction::createTextFile:
    case FinderAction::createFolder:
        // Without a target folder the verb goes alone, as in {"paste"}, which parses back into a
        // command with no paths.
        if (menu.targetFolder)
            arguments.push_back(menu.targetFolder->string());
        break;
    }
    return arguments;
}

std::optional<FinderHelperCommand> parseFinderHelperCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    const auto found = std::find_if(verbs.begin(), verbs.end(),
                                    [&](const auto& entry) { return entry.second == arguments.front(); });
    if (found == verbs.end())
        return std::nullopt;
    FinderHelperCommand command{found->first, {}};
    for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
        std::filesystem::path path(*argument);
        // A relative path would depend on the helper's working directory. One such argument, or an
        // empty one, refuses the whole command: "cut /a b" does not become a cut of /a alone.
        if (!path.is_absolute())
            return std::nullopt;
        command.paths.push_back(std::move(path));
    }
    const std::size_t count = command.paths.size();
    switch (command.action) {
    case FinderAction::openClipboardPath:
        if (count != 0)
            return std::nullopt;
        break;
    // Any number of paths is accepted, even none; FinderFileActions::cut does nothing for an empty
    // selection.
    case FinderAction::cutSelectedItems: break;
    case FinderAction::pasteMoveHere:
    case FinderAction::createTextFile:
    case FinderAction::createFolder:
        if (count > 1)
            return std::nullopt;
        break;
    }
    return command;
}

} // namespace vantrel::finder_extension
