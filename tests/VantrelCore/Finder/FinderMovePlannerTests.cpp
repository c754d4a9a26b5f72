// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMovePlanner.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using Kind = FinderMovePlanningError::Kind;

// Checks how a cut set and a destination folder become a list of moves, using real files in a
// temporary folder. The plan helper returns the operations for comparison with an exact list,
// while planningError catches the refusal so that its kind and path can be compared. Planning
// looks at what is on disk at that moment, so each test lays out sources and taken names first.
class FinderMovePlanning : public ::testing::Test {
protected:
    std::vector<FinderMoveOperation> plan(std::vector<fs::path> files, const fs::path& destination)
    {
        return finderMoveOperations(FinderCutSet{std::move(files), {}}, destination, fileManager);
    }

    // The planning error, or a test failure when planning succeeds.
    FinderMovePlanningError planningError(std::vector<fs::path> files, const fs::path& destination)
    {
        try {
            plan(std::move(files), destination);
        } catch (const FinderMovePlanningError& error) {
            return error;
        }
        // FAIL would not compile here, as it returns without a value; ADD_FAILURE records the
        // failure and lets the function return a placeholder error.
        ADD_FAILURE() << "planning succeeded";
        return FinderMovePlanningError(Kind::emptyCutSet, {});
    }

    testing::FinderTestFolder folder;
    platform::LinuxFileManager fileManager;
};

TEST_F(FinderMovePlanning, PlansEachItemUnderItsOwnNameInCutOrder)
{
    const auto b = folder.file("src/b.txt");
    const auto photos = folder.folder("src/Photos");
    const auto destination = folder.folder("dst");
    // Targets follow the order of the cut set, and a file and a folder are treated alike when
    // their names are free.
    EXPECT_EQ(plan({b, photos}, destination),
              (std::vector<FinderMoveOperation>{{b, destination / "b.txt"}, {photos, destination / "Photos"}}));
}

TEST_F(FinderMovePlanning, TakenNamesGetCopyThenNumberedCopyNames)
{
    const auto a = folder.file("src/a.txt");
    const auto makefile = folder.file("src/Makefile");
    const auto photos = folder.folder("src/Photos");
    const auto archive = folder.file("src/site.tar.gz");
    const auto destination = folder.folder("dst");
    folder.file("dst/a.txt");
    folder.file("dst/a copy.txt");
    folder.file("dst/Makefile");
    folder.folder("dst/Photos");
    folder.folder("dst/Photos copy");
    folder.file("dst/site.tar.gz");
    // With "a.txt" and "a copy.txt" taken, the next name is "a copy 2.txt": numbering starts at 2.
    // The suffix goes before the last extension only, so site.tar.gz becomes "site.tar copy.gz",
    // and a name without an extension gets it at the end.
    EXPECT_EQ(plan({a, makefile, photos, archive}, destination),
              (std::vector<FinderMoveOperation>{{a, destination / "a copy 2.txt"},
                                                {makefile, destination / "Makefile copy"},
                                                {photos, destination / "Photos copy 2"},
                                                {archive, destination / "site.tar copy.gz"}}));
}

TEST_F(FinderMovePlanning, ADanglingLinkStillTakesItsName)
{
    const auto a = folder.file("src/a.txt");
    const auto destination = folder.folder("dst");
    // The link points nowhere, so a check that follows links would call the name free. It has to
    // look at the link itself.
    fs::create_symlink(folder.root() / "nowhere", destination / "a.txt");
    EXPECT_EQ(plan({a}, destination), (std::vector<FinderMoveOperation>{{a, destination / "a copy.txt"}}));
}

TEST_F(FinderMovePlanning, ItemsWithOneNameFromDifferentFoldersShareTheTarget)
{
    const auto first = folder.file("one/notes.txt");
    const auto second = folder.file("two/notes.txt");
    const auto destination = folder.folder("dst");
    // Names are checked against the disk, not against targets planned earlier in the same list.
    // The clash is left to the move, which fails the second item and keeps both files.
    EXPECT_EQ(plan({first, second}, destination),
              (std::vector<FinderMoveOperation>{{first, destination / "notes.txt"},
                                                {second, destination / "notes.txt"}}));
}

TEST_F(FinderMovePlanning, AnEmptyCutSetFailsBeforeTheDestinationIsExamined)
{
    // The destination is missing as well and would be an error of its own; getting emptyCutSet
    // shows which check comes first.
    EXPECT_EQ(planningError({}, folder.root() / "missing"), FinderMovePlanningError(Kind::emptyCutSet, {}));
}

TEST_F(FinderMovePlanning, TheDestinationMustBeAnExistingFolder)
{
    const auto a = folder.file("src/a.txt");
    const auto notAFolder = folder.file("dst/file.txt");
    // A file in place of the folder and a path that does not exist give the same kind; only the
    // path tells them apart.
    EXPECT_EQ(planningError({a}, notAFolder), FinderMovePlanningError(Kind::destinationIsNotDirectory, notAFolder));
    const auto missing = folder.root() / "missing";
    EXPECT_EQ(planningError({a}, missing), FinderMovePlanningError(Kind::destinationIsNotDirectory, missing));
}

TEST_F(FinderMovePlanning, AVanishedItemFailsThePlanAsAWhole)
{
    const auto a = folder.file("src/a.txt");
    const auto gone = folder.root() / "src/gone.txt";
    // The items before and after the missing one are fine, yet no partial plan comes back. The
    // error names the missing item.
    EXPECT_EQ(planningError({a, gone, folder.file("src/c.txt")}, folder.folder("dst")),
              FinderMovePlanningError(Kind::sourceMissing, gone));
}

TEST_F(FinderMovePlanning, PastingIntoTheItemsOwnFolderIsRefusedAlsoThroughALinkOrTrailingSlash)
{
    const auto a = folder.file("src/a.txt");
    const auto source = folder.root() / "src";
    EXPECT_EQ(planningError({a}, source), FinderMovePlanningError(Kind::sourceAlreadyInDestination, a));
    // With the trailing slash the path differs as text from the item's parent, so comparing the
    // two strings would miss that they are one folder.
    EXPECT_EQ(planningError({a}, source.string() + "/"), FinderMovePlanningError(Kind::sourceAlreadyInDestination, a));
    // The alias shares no name with src; only resolving the link shows that both are the same
    // folder.
    fs::create_directory_symlink(source, folder.root() / "alias");
    EXPECT_EQ(planningError({a}, folder.root() / "alias"),
              FinderMovePlanningError(Kind::sourceAlreadyInDestination, a));
}

TEST_F(FinderMovePlanning, AFolderIsNeverPlannedIntoItselfOrBelowItself)
{
    const auto project = folder.folder("src/project");
    const auto inner = folder.folder("src/project/sub/deeper");
    // The folder itself counts as inside itself, so the check must cover equality as well as
    // nesting.
    EXPECT_EQ(planningError({project}, project), FinderMovePlanningError(Kind::destinationInsideSource, project));
    EXPECT_EQ(planningError({project}, inner), FinderMovePlanningError(Kind::destinationInsideSource, project));
    fs::create_directory_symlink(inner, folder.root() / "shortcut");
    // The path of the shortcut lies outside the project, but the folder it leads to is two levels
    // below it.
    EXPECT_EQ(planningError({project}, folder.root() / "shortcut"),
              FinderMovePlanningError(Kind::destinationInsideSource, project));
    // A sibling whose name merely starts the same is fine.
    const auto sibling = folder.folder("src/project-old");
    // "src/project-old" begins with the text "src/project", so the check has to compare whole path
    // components and not a string prefix.
    EXPECT_NO_THROW(plan({project}, sibling));
}

} // namespace
} // namespace vantrel::core
