// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FolderMove.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The real file manager, failing the copy of chosen items, the copy into a
// read-only folder and the rename of chosen folders, as a full or read-only
// disk would.
class FailingFiles final : public LinuxFileManager {
public:
    // Matched against the source path exactly as passed. An entry for a folder fails the copy of
    // that folder as one item, not separate copies of items inside it.
    std::set<fs::path> failingCopies;
    std::set<fs::path> failingMoves;
    // Empty means that no folder is read-only. Only copies look at it; moves into the folder still
    // go through.
    fs::path readOnly;

    void copyItem(const fs::path& from, const fs::path& to) override
    {
        // Works on the text of the paths, so the target need not exist. With /r/state read-only,
        // /r/state/history gives "history" and /r/state itself gives ".", both refused, while
        // /r/config/x gives "../config/x" and passes.
        const fs::path relative = to.lexically_relative(readOnly);
        // The two empty checks must come before begin() is dereferenced: an unset folder, or paths
        // with no relative form between them, leave no first component to look at.
        if (failingCopies.contains(from) || (!readOnly.empty() && !relative.empty() && *relative.begin() != ".."))
            throw FileError::fromErrno(EROFS, "copy", from, to);
        LinuxFileManager::copyItem(from, to);
    }
    void moveItem(const fs::path& from, const fs::path& to) override
    {
        // Thrown before the real move, so the folder is still whole under its old name.
        if (failingMoves.contains(from))
            throw FileError::fromErrno(EACCES, "move", from, to);
        LinuxFileManager::moveItem(from, to);
    }
};

// An earlier version's container holding a folder of files and a subfolder,
// moved into two places by the name of each item.
class FolderMoveTest : public ::testing::Test {
public:
    // Called again for each row of the state table, so it must work both in a fresh home and after
    // the folders have been removed.
    void SetUp() override
    {
        write(source / "config.json", "config");
        write(source / "state.json", "state");
        write(source / "history" / "index.json", "index");
        write(source / "history" / "a.png", "a");
        // Lies in the container but outside `source`, so the container is not empty once the items
        // of `source` have gone. It must still be taken away as a whole.
        write(container / ".marker", "");
    }

    // Goes through the standard library, not `files`, so the failures set there never hinder the
    // arranging of a case. An existing file is overwritten.
    static void write(const fs::path& file, const std::string& content)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
    // shows that the file exists.
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Every entry beneath a folder, relative to it.
    static std::vector<std::string> tree(const fs::path& folder)
    {
        std::vector<std::string> entries;
        // Iterating over a missing folder would throw; an empty list lets a test treat "gone" and
        // "empty" alike.
        if (!fs::exists(folder))
            return entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries.push_back(entry.path().lexically_relative(folder).string());
        // Directory iteration has no specified order, and the results are compared as whole
        // vectors.
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    // The content of every file beneath the test's root, wherever it is.
    std::multiset<std::string> contents() const
    {
        // Holds contents without their names, so a file that was moved or renamed still counts as
        // present.
        std::multiset<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home.root())) {
            // is_regular_file() follows links, so without the second check a linked file would be
            // counted again through its link.
            if (entry.is_regular_file() && !entry.is_symlink())
                found.insert(read(entry.path()));
        }
        return found;
    }

    // Builds the plan anew on each call, so a second call asks for the same move against whatever
    // the first one left.
    FolderMoveOutcome move() { return moveFolder(files, plan()); }
    FolderMove plan() const
    {
        // "config.json" goes below `settings` and any other name below `state`, so "history"
        // becomes state / "history". The function captures `this`, so a plan must not outlive the
        // fixture.
        return {source,
                [this](const std::string& name) { return (name == "config.json" ? settings : state) / name; },
                container, moveTime};
    }

    // Public, like the other members, because the lambdas in the case table reach them through a
    // FolderMoveTest reference; a test class derived from the fixture could not use protected
    // members that way. The paths below depend on one another and on `home`, so their order
    // matters.
    testing::TemporaryHome home;
    FailingFiles files;
    fs::path container = home.root() / "data" / "group.container";
    fs::path source = container / "Application Support" / "Tervalin";
    fs::path settings = home.root() / "config" / "tervalin";
    fs::path state = home.root() / "state" / "tervalin";
    // Tests put files under this name to stage a move that was cut short, so it must match the
    // name moveFolder gives a container it sets aside.
    fs::path aside = container.parent_path() / ".group.container.moving-away";
    // 2025-01-31 14:25:00 UTC.
    WallTime moveTime = WallClock::from_time_t(1738333500);
};

TEST_F(FolderMoveTest, EveryItemGoesToItsPlaceAndTheEarlierContainerGoes)
{
    const FolderMoveOutcome outcome = move();

    EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::moved);
    // The three are config.json, state.json and history; a folder counts once, whatever it holds.
    EXPECT_EQ(outcome.placed.size(), 3u);
    EXPECT_TRUE(outcome.keptBeside.empty());
    EXPECT_EQ(read(settings / "config.json"), "config");
    EXPECT_EQ(tree(state), (std::vector<std::string>{"history", "history/a.png", "history/index.json", "state.json"}));
    EXPECT_EQ(read(state / "history" / "a.png"), "a");
    EXPECT_FALSE(fs::exists(container));
    EXPECT_EQ(tree(home.root() / "data"), std::vector<std::string>{}) << "nothing is left aside";
    // Only 0700 passes: a single permission bit for group or others fails the check.
    EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all, fs::perms::owner_all) << "made private";

    EXPECT_EQ(move().result, FolderMoveOutcome::Result::nothingToMove);
}

// A user who went back to an earlier version for a while and then upgraded
// again has files of that while in the earlier folder and older ones in the
// new place, or the other way round: which is newer cannot be told, so
// neither goes.
TEST_F(FolderMoveTest, AnItemInBothPlacesStaysInUseAndTheEarlierOneIsKeptBesideIt)
{
    write(settings / "config.json", "config in use");
    write(state / "history" / "b.png", "b");
    write(state / "history" / "index.json", "index in use");
    // Occupies the name that the earlier index.json would be given, so the move has to find
    // another one.
    write(state / "history" / "index.json.earlier-20250131T142500Z", "kept by the user");

    const FolderMoveOutcome outcome = move();

    EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::moved);
    // The suffix is moveTime in UTC, 14:25:00 on 31 January 2025. It is free for config.json, but
    // for index.json it is taken by the user's own file, so "-2" is added. Each pair holds the
    // path in use first, then the path of the item kept beside it; the order of the pairs is
    // checked too.
    EXPECT_EQ(outcome.keptBeside,
              (std::vector<KeptBeside>{
                  {settings / "config.json", settings / "config.json.earlier-20250131T142500Z"},
                  {state / "history" / "index.json", state / "history" / "index.json.earlier-20250131T142500Z-2"},
              }));
    EXPECT_EQ(read(settings / "config.json"), "config in use");
    EXPECT_EQ(read(settings / "config.json.earlier-20250131T142500Z"), "config");
    // The two history folders are merged file by file: b.png was only in the new place, a.png only
    // in the earlier one, and only index.json clashed.
    EXPECT_EQ(tree(state / "history"),
              (std::vector<std::string>{"a.png", "b.png", "index.json", "index.json.earlier-20250131T142500Z",
                                        "index.json.earlier-20250131T142500Z-2"}));
    EXPECT_EQ(read(state / "history" / "index.json.earlier-20250131T142500Z"), "kept by the user");
    EXPECT_EQ(read(state / "history" / "index.json.earlier-20250131T142500Z-2"), "index");
    EXPECT_FALSE(fs::exists(container));
}

// Each row starts from a home in some state and moves; in none of them may
// any file's content be gone afterwards.
TEST_F(FolderMoveTest, NothingOfTheUsersIsGoneInAnyState)
{
    // `arrange` changes the home that SetUp has just built, and `check` looks at it after the
    // move.
    struct Case {
        const char* name;
        std::function<void(FolderMoveTest&)> arrange;
        FolderMoveOutcome::Result result;
        std::function<void(FolderMoveTest&)> check;
    };
    const std::vector<Case> cases{
        {"an earlier removal was cut short after everything was in place",
         [](FolderMoveTest& t) {
             // The full move comes first, so the files put aside next have the same content as
             // files already in place. A failing ASSERT here leaves only the lambda, and the case
             // goes on.
             ASSERT_EQ(t.move().result, FolderMoveOutcome::Result::moved);
             write(t.aside / "Application Support" / "Tervalin" / "config.json", "config");
             write(t.aside / "Application Support" / "Tervalin" / "history" / "a.png", "a");
         },
         FolderMoveOutcome::Result::nothingToMove,
         [](FolderMoveTest& t) {
             EXPECT_FALSE(fs::exists(t.aside)) << "every item in it is in its place";
             EXPECT_EQ(read(t.settings / "config.json"), "config");
         }},
        {"a move was cut short while the earlier folder was aside",
         [](FolderMoveTest& t) {
             write(t.aside / "Application Support" / "Tervalin" / "config.json", "only copy of config");
             write(t.aside / "Application Support" / "Tervalin" / "history" / "c.png", "only copy of c");
             // With the container gone, the files set aside are the only source left, so a result
             // of `moved` shows that they were picked up from there. This happens before the
             // contents are recorded, so what is removed here does not count as lost.
             fs::remove_all(t.container);
         },
         FolderMoveOutcome::Result::moved,
         [](FolderMoveTest& t) {
             EXPECT_EQ(read(t.settings / "config.json"), "only copy of config");
             EXPECT_EQ(read(t.state / "history" / "c.png"), "only copy of c");
             EXPECT_FALSE(fs::exists(t.aside));
         }},
        {"the new place is the earlier folder under another name",
         [](FolderMoveTest& t) {
             // Making a link does not create the folders above it.
             fs::create_directories(t.settings.parent_path());
             // `settings` now leads to `source` itself, so config.json would be moved onto itself.
             fs::create_directory_symlink(t.source, t.settings);
         },
         FolderMoveOutcome::Result::sameFolder,
         [](FolderMoveTest& t) {
             EXPECT_EQ(read(t.source / "config.json"), "config");
             // Only `settings` is the same folder, yet the items bound for `state` stay as well:
             // the move is refused as a whole.
             EXPECT_FALSE(fs::exists(t.state)) << "nothing was moved";
             EXPECT_FALSE(fs::exists(t.aside));
         }},
        {"the new place is read-only",
         [](FolderMoveTest& t) { t.files.readOnly = t.state; },
         FolderMoveOutcome::Result::failed,
         [](FolderMoveTest& t) {
             EXPECT_EQ(read(t.source / "history" / "a.png"), "a");
             // `settings` itself accepts copies in this case, so config.json can be placed before
             // a copy into `state` fails.
             EXPECT_FALSE(fs::exists(t.settings / "config.json")) << "what was placed is taken back";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderMoveTest& t = *this;
        // The cases share one fixture, so whatever an earlier one made must go before SetUp runs
        // again. Where `settings` is a link, remove_all takes away the link and not the folder it
        // leads to.
        fs::remove_all(home.root() / "config");
        fs::remove_all(home.root() / "state");
        fs::remove_all(aside);
        fs::remove_all(container);
        SetUp();
        // A case can set this on the shared file manager, and it would otherwise carry over to the
        // next one.
        files.readOnly.clear();
        c.arrange(t);
        const std::multiset<std::string> before = contents();

        const FolderMoveOutcome outcome = move();

        EXPECT_EQ(outcome.result, c.result) << outcome.problem;
        c.check(t);
        const std::multiset<std::string> after = contents();
        // Asks whether each content is still somewhere, not how often. In the first case "config"
        // is both in place and aside beforehand, and one copy afterwards is enough.
        for (const std::string& content : before)
            EXPECT_TRUE(after.contains(content)) << "gone: " << content;
    }
}

// A disk that refuses a copy midway, or a container that cannot be taken
// away: what was placed goes again, and the earlier folder stays whole.
TEST_F(FolderMoveTest, AFailureAnywhereTakesBackWhatWasPlacedAndLeavesTheEarlierFolder)
{
    struct Case {
        const char* name;
        std::set<fs::path> failingCopies;
        std::set<fs::path> failingMoves;
    };
    const std::vector<Case> cases{
        {"the last copy fails", {source / "state.json"}, {}},
        {"a folder's copy fails", {source / "history"}, {}},
        {"the container cannot be renamed", {}, {container}},
    };
    // Recorded once for the three cases: the home is not rebuilt between them, so each failed move
    // has to leave the container fit for the next.
    const std::vector<std::string> before = tree(container);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assignment replaces the whole set, so the failures of the previous case are switched
        // off.
        files.failingCopies = c.failingCopies;
        files.failingMoves = c.failingMoves;

        const FolderMoveOutcome outcome = move();

        EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::failed);
        EXPECT_FALSE(outcome.problem.empty());
        // Items copied before the failure are not reported as placed, since they have been taken
        // back.
        EXPECT_TRUE(outcome.placed.empty());
        EXPECT_EQ(tree(container), before);
        EXPECT_EQ(read(source / "config.json"), "config");
        EXPECT_FALSE(fs::exists(settings)) << "the folders it made go too";
        EXPECT_FALSE(fs::exists(state));
    }
}

} // namespace
} // namespace platform
