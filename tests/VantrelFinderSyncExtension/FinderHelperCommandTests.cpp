// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderHelperCommand.h"

#include <gtest/gtest.h>

namespace vantrel::finder_extension {
namespace {

using Arguments = std::vector<std::string>;

// Checks both directions against one table: the arguments built from a menu must equal the listed
// ones, and parsing them must give the action back.
TEST(FinderHelperCommandTest, EveryActionCarriesWhatItActsOnAndReadsBackTheSame)
{
    FinderMenu menu;
    // A space and a leading dash are the awkward cases: each path must stay one argument, and "-c"
    // must not end up read as an option.
    menu.selection = {"/home/ann/a b.txt", "/home/ann/-c"};
    menu.targetFolder = "/home/ann";
    const std::vector<std::pair<FinderAction, Arguments>> expected{
        {FinderAction::openClipboardPath, {"open-clipboard-path"}},
        {FinderAction::cutSelectedItems, {"cut", "/home/ann/a b.txt", "/home/ann/-c"}},
        {FinderAction::pasteMoveHere, {"paste", "/home/ann"}},
        {FinderAction::createTextFile, {"new-text-file", "/home/ann"}},
        {FinderAction::createFolder, {"new-folder", "/home/ann"}},
    };
    for (const auto& [action, arguments] : expected) {
        EXPECT_EQ(finderHelperArguments(action, menu), arguments);
        const auto command = parseFinderHelperCommand(arguments);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->action, action);
    }
    // Without a target folder, paste still parses, to a command that carries no paths.
    menu.targetFolder.reset();
    EXPECT_EQ(parseFinderHelperCommand(finderHelperArguments(FinderAction::pasteMoveHere, menu)),
              (FinderHelperCommand{FinderAction::pasteMoveHere, {}}));
}

TEST(FinderHelperCommandTest, RefusesWhatNoMenuItemSends)
{
    // In order: nothing at all, an unknown word, a relative path, one folder too many, a path for
    // an action that takes none, and an option in place of the action.
    for (const Arguments& arguments : std::vector<Arguments>{
             {}, {"move", "/a"}, {"paste", "relative"}, {"paste", "/a", "/b"}, {"open-clipboard-path", "/a"},
             {"--platform", "/a"}}) {
        EXPECT_EQ(parseFinderHelperCommand(arguments), std::nullopt) << ::testing::PrintToString(arguments);
    }
}

} // namespace
} // namespace vantrel::finder_extension
