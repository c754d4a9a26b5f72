// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/RuntimePauseStore.h"

#include "VantrelCore/Store/AppGroupConfig.h"
#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFiles;

// Pins how the pause flag is kept: a file holding a bare literal, where a missing file or the word
// false means running and other contents or a failed look mean paused. Each test gets a fresh
// temporary home, and the store shares its file manager with the fixture, so a fault entered there
// reaches the store too. Tests either plant contents and load them, or save and inspect what is on
// disk.
class RuntimePauseStoreTest : public ::testing::Test {
protected:
    // Declared first because the initialisers of url and store both use it.
    StoreTestFiles files;
    fs::path url = AppGroupConfig::configURL(*files.files).replace_filename(RuntimePauseStore::fileName);
    RuntimePauseStore store{url, files.files};
};

TEST_F(RuntimePauseStoreTest, NoFileMeansRunning)
{
    EXPECT_FALSE(store.load());
    EXPECT_EQ(url.filename(), "runtime-pause.json");
    EXPECT_EQ(url.parent_path(), AppGroupConfig::configURL(*files.files).parent_path());
}

struct PauseFileCase {
    std::string content;
    bool paused;
};

class RuntimePauseFileTest : public RuntimePauseStoreTest, public ::testing::WithParamInterface<PauseFileCase> {};

TEST_P(RuntimePauseFileTest, LoadReadsTheLiteralAndAnythingElseAsPaused)
{
    StoreTestFiles::write(url, GetParam().content);
    EXPECT_EQ(store.load(), GetParam().paused) << "content: " << GetParam().content;
}

// Surrounding whitespace is tolerated, so " false\n" is running, but "false false", a quoted
// "false" and an empty file are not the literal and read as paused.
INSTANTIATE_TEST_SUITE_P(Contents, RuntimePauseFileTest,
                         ::testing::Values(PauseFileCase{"true", true}, PauseFileCase{"false", false},
                                           PauseFileCase{" false\n", false}, PauseFileCase{"", true},
                                           PauseFileCase{"fals", true}, PauseFileCase{R"({"paused": false})", true},
                                           PauseFileCase{"[false]", true}, PauseFileCase{"0", true},
                                           PauseFileCase{"\"false\"", true}, PauseFileCase{"false false", true}));

TEST_F(RuntimePauseStoreTest, AFileThatCannotBeReadOrLookedAtMeansPaused)
{
    StoreTestFiles::write(url, "false");
    // The file itself says false, so a paused answer can only come from the failed read.
    files.files->failingReads[url] = EACCES;
    EXPECT_TRUE(store.load());

    // Behind a folder without search permission the file cannot be seen at
    // all; that is no proof it is missing.
    fs::remove(url);
    // The EACCES entry outlives the file, so a read still reports a permission error, not a
    // missing file.
    EXPECT_TRUE(store.load());
}

TEST_F(RuntimePauseStoreTest, SaveCreatesTheFolderAndWritesTheBareLiteral)
{
    store.save(true);
    EXPECT_EQ(StoreTestFiles::read(url), "true");
    EXPECT_TRUE(store.load());

    store.save(false);
    EXPECT_EQ(StoreTestFiles::read(url), "false");
    EXPECT_FALSE(store.load());
    // Listing the folder shows that no temporary file is left beside the saved one.
    EXPECT_EQ(StoreTestFiles::tree(url.parent_path()), std::vector<fs::path>{"runtime-pause.json"});
}

TEST_F(RuntimePauseStoreTest, AFailedSaveThrowsAndKeepsThePreviousFile)
{
    store.save(true);
    files.files->failingWrites[url] = ENOSPC;
    EXPECT_THROW(store.save(false), platform::FileError);
    EXPECT_TRUE(store.load());

    // A plain file stands where the folder should be, so this save fails without an injected
    // fault.
    StoreTestFiles::write(url.parent_path().parent_path() / "blocked", "a file");
    const RuntimePauseStore blocked(url.parent_path().parent_path() / "blocked" / "runtime-pause.json", files.files);
    EXPECT_THROW(blocked.save(true), platform::FileError);
}

} // namespace
} // namespace vantrel::core
