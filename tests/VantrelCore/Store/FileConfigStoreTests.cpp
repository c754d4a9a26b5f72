// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/FileConfigStore.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/ConfigStoreError.h"
#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFiles;

// Checks how a FileConfigStore loads, saves and recovers config.json and its copy
// config.json.last-good. A save normalises and encodes the configuration, writes config.json and
// then the copy, so a failure in between leaves the new file beside the old copy. A load gives the
// defaults only when there is no file; unreadable and undecodable files raise different errors.
// The tests read the raw files as well as the loaded values, and they inject failures by path
// through the file manager that the store shares.
class FileConfigStoreTest : public ::testing::Test {
protected:
    // Something unlike the defaults, with values normalisation changes: a
    // scroll speed beyond the range and a repeated pin.
    static VantrelConfig customised()
    {
        VantrelConfig config;
        config.windowsMode = true;
        config.pointer.defaults.mouse.scrollSpeed = 9.0;
        config.taskbar.pinned = {"com.example.one", "com.example.one", "com.example.two"};
        config.screenshot.saveDirectory = "/home/user/Pictures";
        return config;
    }

    StoreTestFiles files;
    FileConfigStore store = AppGroupConfig::makeStore(files.files);
    // Taken from the store's own path, so store must be declared before folder, and folder before
    // lastGood.
    fs::path folder = store.configURL().parent_path();
    fs::path lastGood = folder / "config.json.last-good";
};

TEST_F(FileConfigStoreTest, LoadWithoutAFileGivesTheDefaultsAndCreatesNothing)
{
    EXPECT_EQ(store.load(), VantrelConfig::defaults());
    EXPECT_EQ(StoreTestFiles::tree(files.root()), std::vector<fs::path>{"home"});

    // A file where a folder on the way should be: there is no config either.
    StoreTestFiles::write(folder.parent_path(), "not a folder");
    // A path that runs through a plain file counts as a missing config and not as a read error.
    EXPECT_EQ(store.load(), VantrelConfig::defaults());
}

TEST_F(FileConfigStoreTest, LoadOfAFileThatCannotBeReadThrowsTheReadErrorNotCorruptConfig)
{
    // The content is valid, so the error can only come from the read failure set on the next line.
    StoreTestFiles::write(store.configURL(), encodeConfig(customised()));
    files.files->failingReads[store.configURL()] = EACCES;
    try {
        store.load();
        FAIL() << "load succeeded";
    } catch (const platform::FileError& error) {
        // EACCES from the system is compared through the portable error condition, so the cause
        // has to survive inside the exception.
        EXPECT_EQ(error.code(), std::errc::permission_denied);
    }
}

// Behind a folder without search permission a config.json cannot even be
// seen; running on the defaults then would look as if it had been lost.
TEST_F(FileConfigStoreTest, AConfigThatCannotBeLookedAtIsAReadErrorNotAMissingFile)
{
    // No file is written here. Only the injected error separates this from a missing config, which
    // would load as the defaults.
    files.files->failingReads[store.configURL()] = EACCES;
    EXPECT_THROW(store.load(), platform::FileError);
}

// Adds only the parameter interface, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class UndecodableConfigTest : public FileConfigStoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(UndecodableConfigTest, LoadThrowsCorruptConfigAndLeavesTheFile)
{
    StoreTestFiles::write(store.configURL(), GetParam());
    try {
        store.load();
        FAIL() << "load succeeded";
    } catch (const ConfigStoreError& error) {
        // Equal only to the plain case, not to the one that names a backup: a load makes no copy
        // by itself.
        EXPECT_EQ(error, ConfigStoreError::corruptConfig());
    }
    // The damaged bytes must stay as they are, so that recoverCorruptConfig can still copy them.
    EXPECT_EQ(StoreTestFiles::read(store.configURL()), GetParam());
}

// Covers text that is cut off, valid JSON that is not an object, a number in place of a boolean,
// and an unknown mode name.
INSTANTIATE_TEST_SUITE_P(Contents, UndecodableConfigTest,
                         ::testing::Values("", "{\n  \"windowsMode\" : tr", "[]", "true",
                                           R"({"windowsMode": 1})", R"({"keyboard": {"mode": "sideways"}})"));

// An unknown member holding `levels` nested objects, so that the document is
// levels + 1 deep.
std::string nestedUnknownMember(std::size_t levels)
{
    // With levels = 2 the result is {"fromTheFuture": {"a": {"a": 1}}}, which is three objects
    // deep.
    std::string text = R"({"fromTheFuture": )";
    for (std::size_t level = 0; level < levels; ++level)
        text += R"({"a": )";
    text += "1";
    // Closes the nested objects; the last brace, for the outer object, is added on return.
    text.append(levels, '}');
    return text + "}";
}

// Valid JSON, but larger or deeper than a configuration may be: refused like
// a damaged file, before its saved form could grow beyond all bounds.
INSTANTIATE_TEST_SUITE_P(Hostile, UndecodableConfigTest,
                         ::testing::Values(nestedUnknownMember(maximumConfigDepth),
                                           nestedUnknownMember(400),
                                           R"({"windowsMode": true,)" + std::string(maximumConfigSize, ' ')
                                               + R"("schemaVersion": 7})"));

TEST_F(FileConfigStoreTest, ADocumentAtTheLimitsStillLoadsAndSavesWhole)
{
    // One level fewer than the refused case, so together with the outer object the document is
    // exactly maximumConfigDepth deep.
    const std::string deepest = nestedUnknownMember(maximumConfigDepth - 1);
    StoreTestFiles::write(store.configURL(), deepest);
    const VantrelConfig loaded = store.load();
    // Unknown members are kept, not dropped, and match what decoding the text directly gives.
    EXPECT_EQ(loaded.unknownFields, decodeConfig(deepest).unknownFields);
    store.save(loaded);
    // Saving must not add depth, or a document at the limit could be saved and then no longer
    // loaded.
    EXPECT_EQ(store.load(), loaded);
}

TEST_F(FileConfigStoreTest, ASaveThatWouldWriteMoreThanALoadAcceptsFailsBeforeAnyWrite)
{
    store.save(customised());
    const std::string before = StoreTestFiles::read(store.configURL());
    VantrelConfig huge = customised();
    // This value alone is as long as the whole file may be, so the encoded document is bound to
    // exceed the limit.
    huge.unknownFields.emplace("notes", std::string(maximumConfigSize, 'x'));

    // A CoreError and not a FileError, as the size is checked before any file is touched.
    EXPECT_THROW(store.save(huge), CoreError);
    EXPECT_EQ(StoreTestFiles::read(store.configURL()), before);
    // One saved text serves for both comparisons because a successful save writes the same bytes
    // to both files.
    EXPECT_EQ(StoreTestFiles::read(lastGood), before);
}

TEST_F(FileConfigStoreTest, FirstSaveCreatesTheFoldersAndTwoIdenticalFiles)
{
    store.save(customised());

    EXPECT_EQ(store.configURL(), files.settingsFolder() / "config.json");
    EXPECT_EQ(StoreTestFiles::tree(folder), (std::vector<fs::path>{"config.json", "config.json.last-good"}));
    const std::string saved = StoreTestFiles::read(store.configURL());
    EXPECT_EQ(StoreTestFiles::read(lastGood), saved);
    // What comes back is the normalised form, so the loaded value must not be compared with
    // customised() itself.
    EXPECT_EQ(store.load(), customised().normalized());
    EXPECT_EQ(store.loadLastGood(), customised().normalized());
}

TEST_F(FileConfigStoreTest, SavedFileIsTheNormalisedRecordWithSortedKeysAndEscapedSlashes)
{
    store.save(customised());
    const std::string saved = StoreTestFiles::read(store.configURL());

    EXPECT_EQ(saved, encodeConfig(customised().normalized()));
    // Makes sure that normalisation really changes the test data; otherwise the line above would
    // pass without it.
    EXPECT_NE(saved, encodeConfig(customised()));
    // rfind with position 0 looks only at the start of the text, so this is a prefix test. It also
    // fixes the two-space indent and the space before the colon.
    EXPECT_EQ(saved.rfind("{\n  \"altTab\" : {", 0), 0u) << saved.substr(0, 40);
    // In a raw string the backslashes are literal, so the file itself has to contain \/ for each
    // slash.
    EXPECT_NE(saved.find(R"("saveDirectory" : "\/home\/user\/Pictures")"), std::string::npos);
    EXPECT_LT(saved.find("\"appearance\""), saved.find("\"clipboard\""));
    EXPECT_LT(saved.find("\"tray\""), saved.find("\"windowsMode\""));
}

TEST_F(FileConfigStoreTest, AFailedConfigWriteLeavesBothFilesAsTheyWere)
{
    store.save(VantrelConfig::defaults());
    const std::string before = StoreTestFiles::read(store.configURL());
    // config.json is the first of the two writes, so its failure must also keep the last-good copy
    // from being written.
    files.files->failingWrites[store.configURL()] = ENOSPC;

    EXPECT_THROW(store.save(customised()), platform::FileError);
    EXPECT_EQ(StoreTestFiles::read(store.configURL()), before);
    EXPECT_EQ(StoreTestFiles::read(lastGood), before);
    // The failed write must not leave a temporary file in the folder either.
    EXPECT_EQ(StoreTestFiles::tree(folder), (std::vector<fs::path>{"config.json", "config.json.last-good"}));
}

TEST_F(FileConfigStoreTest, AFailedLastGoodWriteKeepsTheNewConfigAndThePreviousCopyAndIsStillThrown)
{
    store.save(VantrelConfig::defaults());
    const std::string previous = StoreTestFiles::read(lastGood);
    // Fails the second write only. The first has already replaced config.json by then.
    files.files->failingWrites[lastGood] = EIO;

    // An exception from save therefore does not mean that nothing changed: the new configuration
    // is in place and only the copy is out of date.
    EXPECT_THROW(store.save(customised()), platform::FileError);
    EXPECT_EQ(store.load(), customised().normalized());
    EXPECT_EQ(StoreTestFiles::read(lastGood), previous);
}

TEST_F(FileConfigStoreTest, AFolderThatCannotBeCreatedFailsTheSaveBeforeAnyWrite)
{
    // A file where the Tervalin folder should be.
    StoreTestFiles::write(folder, "in the way");
    // Collects every path that the store tries to write. It stays empty because creating the
    // folder fails first.
    std::vector<fs::path> writes;
    files.files->beforeWrite = [&](const fs::path& path) { writes.push_back(path); };

    EXPECT_THROW(store.save(customised()), platform::FileError);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(StoreTestFiles::read(folder), "in the way");
}

TEST_F(FileConfigStoreTest, LoadLastGoodHasNoFallback)
{
    // Unlike load, a missing file is an error here and does not turn into the defaults.
    EXPECT_THROW(store.loadLastGood(), platform::FileError);

    StoreTestFiles::write(lastGood, "{ not json");
    // The decoder's own error comes through, where load would report a ConfigStoreError.
    EXPECT_THROW(store.loadLastGood(), ConfigDecodeError);
}

TEST_F(FileConfigStoreTest, RecoveringACorruptConfigMakesANewCopyEachTimeAndKeepsTheOriginal)
{
    StoreTestFiles::write(store.configURL(), "{ broken");

    const fs::path first = store.recoverCorruptConfig();
    // The first call leaves config.json where it was, so a second call finds it again and must
    // choose another name.
    const fs::path second = store.recoverCorruptConfig();

    EXPECT_NE(first, second);
    for (const fs::path& backup : {first, second}) {
        EXPECT_EQ(backup.parent_path(), folder);
        const std::string name = backup.filename().string();
        // The name has 15 characters of prefix, 36 of UUID and 5 of extension, 56 in all. The
        // assertion comes first because the substr calls below rely on that length.
        ASSERT_EQ(name.size(), std::string("config.corrupt.").size() + 36 + std::string(".json").size()) << name;
        EXPECT_EQ(name.rfind("config.corrupt.", 0), 0u);
        EXPECT_TRUE(platform::isCanonicalUuid(name.substr(15, 36))) << name;
        // 51 is 15 + 36, the position just after the UUID.
        EXPECT_EQ(name.substr(51), ".json");
        EXPECT_EQ(StoreTestFiles::read(backup), "{ broken");
    }
    EXPECT_EQ(StoreTestFiles::read(store.configURL()), "{ broken");
}

TEST_F(FileConfigStoreTest, RecoveringWithoutAConfigThrows)
{
    // There is nothing to copy yet, and that is reported instead of ignored.
    EXPECT_THROW(store.recoverCorruptConfig(), platform::FileError);

    StoreTestFiles::write(store.configURL(), "{ broken");
    files.files->failingCopies[store.configURL()] = ENOSPC;
    EXPECT_THROW(store.recoverCorruptConfig(), platform::FileError);
    // A copy that fails must not leave a partial backup, which could be taken for a good one.
    EXPECT_EQ(StoreTestFiles::tree(folder), std::vector<fs::path>{"config.json"});
}

TEST(ConfigStoreErrorTest, ComparesByCaseAndBackupLocation)
{
    EXPECT_EQ(ConfigStoreError::corruptConfig(), ConfigStoreError::corruptConfig());
    EXPECT_EQ(ConfigStoreError::corruptConfigBackedUp("/a"), ConfigStoreError::corruptConfigBackedUp("/a"));
    // The backup's location is part of the comparison, so two errors of the same case can still
    // differ.
    EXPECT_FALSE(ConfigStoreError::corruptConfigBackedUp("/a") == ConfigStoreError::corruptConfigBackedUp("/b"));
    EXPECT_FALSE(ConfigStoreError::corruptConfigBackedUp("") == ConfigStoreError::corruptConfig());
}

} // namespace
} // namespace vantrel::core
