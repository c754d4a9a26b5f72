// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FolderMove.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The real file manager, failing the copy of chosen items and the rename of
// chosen folders, as a full or read-only disk would.
class FailingFiles final : public LinuxFileManager {
public:
    std::set<fs::path> failingCopies;
    std::set<fs::path> failingMoves;

    void copyItem(const fs::path& from, const fs::path& to) override
    {
        if (failingCopies.contains(from))
            throw FileError::fromErrno(EROFS, "copy", from, to);
        LinuxFileManager::copyItem(from, to);
    }
    void moveItem(const fs::path& from, const fs::path& to) override
    {
        if (failingMoves.contains(from))
            throw FileError::fromErrno(EACCES, "move", from, to);
        LinuxFileManager::moveItem(from, to);
    }
};

// An earlier version's container holding a folder of files and a subfolder,
// moved into two places by the name of each item.
class FolderMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write(source / "config.json", "config");
        write(source / "state.json", "state");
        write(source / "history" / "index.json", "index");
        write(source / "history" / "a.png", "a");
        write(container / ".marker", "");
    }

    static void write(const fs::path& file, const std::string& content)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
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
        if (!fs::exists(folder))
            return entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries.push_back(entry.path().lexically_relative(folder).string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    FolderMoveOutcome move() { return moveFolder(files, plan()); }
    FolderMove plan() const
    {
        return {source,
                [this](const std::string& name) { return (name == "config.json" ? settings : state) / name; },
                container};
    }

    testing::TemporaryHome home;
    FailingFiles files;
    fs::path container = home.root() / "data" / "group.container";
    fs::path source = container / "Application Support" / "Tervalin";
    fs::path settings = home.root() / "config" / "tervalin";
    fs::path state = home.root() / "state" / "tervalin";
};

TEST_F(FolderMoveTest, EveryItemGoesToItsPlaceAndTheEarlierContainerGoes)
{
    const FolderMoveOutcome outcome = move();

    EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::moved);
    EXPECT_EQ(outcome.placed.size(), 3u);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_EQ(read(settings / "config.json"), "config");
    EXPECT_EQ(tree(state), (std::vector<std::string>{"history", "history/a.png", "history/index.json", "state.json"}));
    EXPECT_EQ(read(state / "history" / "a.png"), "a");
    EXPECT_FALSE(fs::exists(container));
    EXPECT_EQ(tree(home.root() / "data"), std::vector<std::string>{}) << "nothing is left aside";
    EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all, fs::perms::owner_all) << "made private";

    EXPECT_EQ(move().result, FolderMoveOutcome::Result::nothingToMove);
}

TEST_F(FolderMoveTest, WhatIsAlreadyInPlaceIsKeptAndFoldersAreMerged)
{
    write(settings / "config.json", "newer config");
    write(state / "history" / "b.png", "b");

    const FolderMoveOutcome outcome = move();

    EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::moved);
    EXPECT_EQ(outcome.kept, std::vector<fs::path>{settings / "config.json"});
    EXPECT_EQ(read(settings / "config.json"), "newer config");
    EXPECT_EQ(tree(state / "history"), (std::vector<std::string>{"a.png", "b.png", "index.json"}));
    EXPECT_FALSE(fs::exists(container));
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
    const std::vector<std::string> before = tree(container);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.failingCopies = c.failingCopies;
        files.failingMoves = c.failingMoves;

        const FolderMoveOutcome outcome = move();

        EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::failed);
        EXPECT_FALSE(outcome.problem.empty());
        EXPECT_TRUE(outcome.placed.empty());
        EXPECT_EQ(tree(container), before);
        EXPECT_EQ(read(source / "config.json"), "config");
        EXPECT_FALSE(fs::exists(settings)) << "the folders it made go too";
        EXPECT_FALSE(fs::exists(state));
    }
}

TEST_F(FolderMoveTest, AFolderLeftAsideByAnInterruptedRemovalGoesAtTheNextMove)
{
    ASSERT_EQ(move().result, FolderMoveOutcome::Result::moved);
    const fs::path aside = container.parent_path() / ".group.container.moving-away";
    write(aside / "left" / "over.json", "x");

    EXPECT_EQ(move().result, FolderMoveOutcome::Result::nothingToMove);
    EXPECT_FALSE(fs::exists(aside));
}

// On a file system that ignores case, "Tervalin" and "tervalin" are one
// folder: its items seem to be in place already, and removing "the earlier
// folder" would remove them.
TEST_F(FolderMoveTest, ANewPlaceInsideTheEarlierFolderIsNeverRemoved)
{
    FolderMove sameFolder = plan();
    sameFolder.destination = [this](const std::string& name) { return source / name; };

    const FolderMoveOutcome outcome = moveFolder(files, sameFolder);

    EXPECT_EQ(outcome.result, FolderMoveOutcome::Result::failed);
    EXPECT_EQ(read(source / "config.json"), "config");
    EXPECT_EQ(read(source / "history" / "a.png"), "a");
}

} // namespace
} // namespace platform
