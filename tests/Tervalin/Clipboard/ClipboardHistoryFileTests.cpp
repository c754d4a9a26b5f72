// SPDX-License-Identifier: GPL-3.0-or-later
// The history file: its form, loading and saving, the older plain file, the
// key in the keeper of secrets, and what happens when any of them fails.
#include "Support/ClipboardWorld.h"

#include "Tervalin/Clipboard/ClipboardHistoryKey.h"

#include "Platform/Crypto/AesGcm.h"
#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::ClipboardWorld;
using Strings = std::vector<std::string>;

// Writes and reads the clipboard history through a simulated world of pasteboard, files and
// secrets, and compares the result with the items in the store. Most tests put records or a
// damaged file in place, start a store on them and look at the texts it loaded; others copy
// something, let the save pass and open the sealed file again. Starting a further store in the
// same world plays the next launch, since the folder and the secrets stay. The fixed texts and the
// sealed sample hold the form that must not change between versions.
mode_t modeOf(const fs::path& path)
{
    // Zeroed, so a path that cannot be examined gives mode 0, which matches neither 0700 nor 0600.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the file type and keeps the permissions together with the set-id and sticky bits.
    return status.st_mode & 07777;
}

std::string textRecord(const std::string& text, bool pinned, double date)
{
    // The text goes in as it is, so it must hold nothing that JSON would need escaped. The date
    // gets six decimals: 500 becomes 500.000000.
    return R"({"text":")" + text + R"(","pinned":)" + (pinned ? "true" : "false") + R"(,"date":)"
           + std::to_string(date) + "}";
}

class ClipboardHistoryFileTest : public ::testing::Test {
protected:
    ClipboardWorld world;
};

TEST_F(ClipboardHistoryFileTest, SavesTheItemsSealedInAFileOnlyTheUserCanRead)
{
    auto& store = world.startedStore();
    world.pasteboard.copyString("a \"quoted\" text\n");
    world.poll();
    world.pasteboard.copy({{"image/png", world.png(3, 2, 0xff102030)}});
    world.poll();
    // The newest item stands first, so the last one is the text. Pinning moves it ahead of the
    // image, which is why the text is the first record saved.
    store.togglePin(store.items.get().back().id);
    world.passSave();

    EXPECT_EQ(modeOf(world.folder()), 0700u);
    EXPECT_EQ(modeOf(world.encryptedFile()), 0600u);
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
    const auto json = world.openedHistory();
    ASSERT_TRUE(json);
    EXPECT_EQ(json->front(), '[');
    // The text copied above ends in a line break, so this also shows that the break is written
    // escaped and not raw.
    EXPECT_EQ(json->find('\n'), std::string::npos);
    const auto saved = world.savedItems();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].text, std::optional<std::string>("a \"quoted\" text\n"));
    EXPECT_TRUE(saved[0].pinned);
    EXPECT_EQ(saved[1].text, std::nullopt);
    ASSERT_TRUE(saved[1].imagePNG);
    EXPECT_EQ(*saved[1].imagePNG, *store.items.get()[1].imageData);
    EXPECT_EQ(saved[1].date, platform::secondsSinceReferenceDate(store.items.get()[1].date));
    // One key is kept for the whole history, not one for each item or each save.
    EXPECT_EQ(world.secrets.itemCount(), 1u);
}

TEST_F(ClipboardHistoryFileTest, TwoSavesOfTheSameItemsAreDifferentFilesOfTheSameJSON)
{
    auto& store = world.startedStore();
    store.add(std::string("same"));
    std::optional<bool> firstWritten;
    // The answer comes later, so it is read after settling. An optional tells a save that failed
    // from one that has not answered.
    store.save([&](bool written) { firstWritten = written; });
    world.settle();
    ASSERT_EQ(firstWritten, true);
    const std::string first = ClipboardWorld::read(world.encryptedFile());
    const auto firstJSON = world.openedHistory();
    store.save();
    world.settle();
    // Sealing takes a new nonce for each save, so equal content still gives different bytes.
    // Reusing one under the same key would break AES-GCM.
    EXPECT_NE(ClipboardWorld::read(world.encryptedFile()), first);
    EXPECT_EQ(world.openedHistory(), firstJSON);
}

TEST_F(ClipboardHistoryFileTest, ANewProcessLoadsTheSameItemsWithNewIds)
{
    auto& first = world.startedStore();
    first.add(std::string("one"));
    first.add(std::string("two"));
    first.togglePin(first.items.get().back().id);
    world.passSave();
    // A copy of the items, so the comparison does not depend on what becomes of the first store.
    const auto before = first.items.get();

    auto& second = world.startedStore();
    const auto& after = second.items.get();
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(ClipboardWorld::textOf(after[i]), ClipboardWorld::textOf(before[i]));
        EXPECT_EQ(after[i].pinned, before[i].pinned);
        // Dates pass through the file as seconds in a double. For values around 800 million,
        // neighbouring doubles lie about 0.12 microseconds apart, so an exact match cannot be
        // asked for.
        EXPECT_LT(std::chrono::abs(after[i].date - before[i].date), std::chrono::microseconds(1));
        // Ids are not part of a record and are made anew at each load, so nothing may rely on them
        // across launches.
        EXPECT_NE(after[i].id, before[i].id);
    }
}

// A history of megabytes is written and read through faster roads than a
// small one: long Base64 with its escaped slashes, a long text with quotes,
// line breaks and control characters, and a file sealed and opened in pieces.
// A new process gets every byte back, and the file keeps its form.
TEST_F(ClipboardHistoryFileTest, LargeImagesAndLongTextsComeBackByteForByte)
{
    // Noise hardly compresses, so the PNG stays large. 300 by 200 pixels of three random bytes are
    // about 180000 bytes, and Base64 adds a third.
    auto noisyPng = [&](unsigned seed) {
        platform::CapturedImage image;
        image.width = 300;
        image.height = 200;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        std::uint32_t state = seed;
        for (auto& pixel : image.pixels) {
            // The unsigned product wraps at 32 bits, which is well defined, so a seed gives the
            // same picture on every run.
            state = state * 1664525u + 1013904223u;
            // Opaque, with the upper 24 bits of the state as colour, because the low bits of such
            // a generator repeat quickly.
            pixel = 0xff000000u | (state >> 8);
        }
        return world.images.pngData(image).value();
    };
    std::string longText;
    for (int line = 0; line < 400; ++line)
        longText += "line " + std::to_string(line) + " says \"/\\\t\x01 and more\n";

    auto& first = world.startedStore();
    for (unsigned seed : {1u, 2u}) {
        world.pasteboard.copy({{"image/png", noisyPng(seed)}});
        world.poll();
    }
    world.pasteboard.copyString(longText);
    world.poll();
    world.passSave();
    const auto before = first.items.get();
    ASSERT_EQ(before.size(), 3u);

    const auto json = world.openedHistory();
    ASSERT_TRUE(json);
    // Makes sure the history is really large. A small one would pass without touching the code
    // meant for long content.
    ASSERT_GT(json->size(), 200'000u);
    // The first slash after the key must come right after a backslash, so its position is one more
    // than that of the pair. If neither were found, the sum would wrap to 0 and the check would
    // fail.
    EXPECT_EQ(json->find('/', json->find("imagePNG")), json->find("\\/", json->find("imagePNG")) + 1)
        << "slashes are written escaped";
    // Byte for byte what the JSON writer makes of the same records.
    platform::json::Array records;
    for (const auto& record : world.savedItems()) {
        // The records are put together again from what was read back, and a missing date becomes 0
        // as in the file.
        platform::json::Object object{{"pinned", record.pinned}, {"date", record.date.value_or(0.0)}};
        if (record.text)
            object.emplace("text", *record.text);
        if (record.imagePNG)
            object.emplace("imagePNG", platform::base64Encode(*record.imagePNG));
        records.emplace_back(std::move(object));
    }
    EXPECT_EQ(*json, platform::json::write(platform::json::Value(std::move(records)), platform::json::WriteStyle::compact));

    auto& second = world.startedStore();
    const auto& after = second.items.get();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(ClipboardWorld::textOf(after[0]), longText);
    // The text was copied last and stands first, so the two images follow at 1 and 2 in the same
    // order as before.
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(after[i].imageData);
        EXPECT_EQ(*after[i].imageData, *before[i].imageData) << i;
    }
}

// Earlier versions read what this one writes and the other way round: the
// text below was written by the encoder before it handed its text on in
// pieces, from the records below (escapes, non-ASCII text, a broken UTF-8
// byte, Base64 with slashes and padding, an empty text, a whole-second date).
TEST(PersistedClipboardItemTest, TheFormIsByteForByteWhatEarlierVersionsWroteAndRead)
{
    // The keys stand in alphabetical order and slashes are escaped. Both belong to the form, so a
    // change of either fails here even though the JSON would mean the same.
    const std::string earlier =
        R"json([{"date":786000000.5,"pinned":true,"text":"a \"quoted\" back\\slash and a\/slash\n\ttab \u0001 café 😀 broken � end"},{"date":786000001.25,"imagePNG":"iVBORw0KGgoLMFV6n8TpDjNYfaLH7BE2W4Clyu8UOV6DqM3yFzxhhqvQ9Ro\/ZImu\/\/\/\/\/v8=","pinned":false},{"date":0,"pinned":false,"text":""},{"date":3,"pinned":false,"text":"last"}])json";
    std::vector<PersistedClipboardItem> records(4);
    // Holds a lone 0xff, which is not valid UTF-8. The encoder has to write a replacement for it
    // and must not fail or drop the record.
    records[0].text = std::string("a \"quoted\" back\\slash and a/slash\n\ttab \x01 caf\xc3\xa9 \xf0\x9f\x98\x80 broken \xff end");
    records[0].pinned = true;
    records[0].date = 786000000.5;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The cast keeps the low byte: for 7 the sum is 270, which becomes 14. This yields bytes on
    // both sides of 127.
    for (int i = 0; i < 40; ++i)
        png += static_cast<char>(i * 37 + 11);
    // Runs of set bits turn into slashes in Base64. The total of 8, 40 and 5 bytes is 53, two more
    // than a multiple of three, so one padding sign follows.
    png += std::string("\xff\xff\xff\xfe\xff", 5);
    records[1].imagePNG = std::make_shared<const std::string>(png);
    records[1].date = 786000001.25;
    // An empty text is still a text and is written as such, unlike a missing one, whose key is
    // left out. This record has no date either.
    records[2].text = std::string();
    records[3].text = std::string("last");
    records[3].date = 3;

    EXPECT_EQ(encodePersistedClipboardItems(records), earlier);

    // Read back as written, but for what no file can hold: the broken byte
    // comes back as U+FFFD and the missing date as 0.
    std::vector<PersistedClipboardItem> expected = records;
    expected[0].text = std::string("a \"quoted\" back\\slash and a/slash\n\ttab \x01 caf\xc3\xa9 \xf0\x9f\x98\x80 broken \xef\xbf\xbd end");
    expected[2].date = 0.0;
    EXPECT_EQ(decodePersistedClipboardItems(earlier), expected);
}

// A history file as an earlier version sealed it (data/clipboard-history.enc,
// under the key of bytes 0 to 31): the 12-byte nonce, the JSON enciphered
// and the 16-byte tag, with no additional data. Every later version must
// open it, or each user's history is set aside as unreadable at the upgrade.
TEST(ClipboardHistorySealedFileTest, AFileSealedByAnEarlierVersionOpensAndLoads)
{
    std::string keyBytes;
    for (int byte = 0; byte < 32; ++byte)
        keyBytes += static_cast<char>(byte);
    const platform::SecretBytes key(keyBytes);
    const std::string sealedFile = ClipboardWorld::read(fs::path(CLIPBOARD_TEST_DATA_DIR) / "clipboard-history.enc");
    const std::string json =
        R"json([{"date":786000000.5,"pinned":true,"text":"pinned note"},{"date":786000001.25,"imagePNG":)json"
        R"json("iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAACXBIWXMAAA9hAAAPYQGoP6dpAAAAD0lEQVQIHWM0TjvznwEIAA43)json"
        R"json(AmbU97fHAAAAAElFTkSuQmCC","pinned":false},{"date":786000002,"pinned":false,)json"
        R"json("text":"a \"quoted\" café line\n"}])json";
    // The cipher adds no padding, so the file is exactly 28 bytes longer than its JSON.
    EXPECT_EQ(sealedFile.size(), 12 + json.size() + 16);
    EXPECT_EQ(platform::aesGcm::open(key, sealedFile), json);

    ClipboardWorld world;
    // In place before the store starts, so that it finds this key and has no reason to make one
    // that could not open the file.
    world.secrets.putSecret(ClipboardHistoryKey::secretName, key);
    ClipboardWorld::write(world.encryptedFile(), sealedFile);
    auto& store = world.startedStore();
    // The file lists the image second, but the last text is 0.75 seconds newer and comes before
    // it. The pinned item stays first in spite of its older date.
    EXPECT_EQ(world.texts(), (Strings{"pinned note", "a \"quoted\" caf\xc3\xa9 line\n", "<image>"}));
    const auto& items = store.items.get();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].pinned);
    EXPECT_EQ(items[0].date, platform::wallTimeFromReferenceSeconds(786000000.5));
    EXPECT_EQ(items[1].date, platform::wallTimeFromReferenceSeconds(786000002));
    ASSERT_TRUE(items[2].image());
    EXPECT_EQ(items[2].image()->width, 2);
    EXPECT_EQ(items[2].image()->height, 1);
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"}) << "nothing set aside";
}

TEST_F(ClipboardHistoryFileTest, LoadsOnlyOnceAProcessAndOnlyWhenMonitoringStarts)
{
    world.writeEncrypted("[" + textRecord("from disk", false, 1000) + "]");
    auto& store = world.makeStore();
    // Gives a load that began too early the chance to run, so the empty list below means
    // something.
    world.settle();
    EXPECT_TRUE(store.items.get().empty());
    store.startMonitoring();
    world.settle();
    EXPECT_EQ(world.texts(), Strings{"from disk"});
    // Gone from memory before monitoring starts again. A second load at that point could bring it
    // back.
    store.remove(store.items.get().front().id);
    store.stopMonitoring();
    store.startMonitoring();
    world.settle();
    EXPECT_TRUE(store.items.get().empty());
}

// The file is read, opened and made into items off the main queue. What is
// copied meanwhile is recorded as ever and stands before the items read once
// they are in (an equal unpinned one read gives way), none lost, and the save
// asked for meanwhile writes them all.
TEST_F(ClipboardHistoryFileTest, CopiesMadeWhileTheFileIsReadAreKeptBeforeItsItems)
{
    world.writeEncrypted("[" + textRecord("pinned on disk", true, 800) + "," + textRecord("again", false, 700) + ","
                         + textRecord("older", false, 600) + "]");
    std::vector<bool> readOnMain;
    // Notes for each reading whether it happens on the main queue. The check waits until after the
    // settling, when the readings are done.
    world.files->beforeReading = [&](const fs::path&) {
        readOnMain.push_back(world.scheduler.mainQueue()->isCurrent());
    };
    auto& store = world.makeStore();
    // Nothing settles between this and the two copies, so they are made before the file's items
    // are in.
    store.startMonitoring();
    store.add(std::string("copied meanwhile"));
    store.add(std::string("again"));
    EXPECT_FALSE(store.didLoad());
    EXPECT_EQ(world.texts(), (Strings{"again", "copied meanwhile"}));
    world.settle();
    EXPECT_TRUE(store.didLoad());
    // The pinned item leads, then the copies newest first, then the rest of the file. The file's
    // own "again" is missing because the fresh copy took its place.
    const Strings all{"pinned on disk", "again", "copied meanwhile", "older"};
    EXPECT_EQ(world.texts(), all);
    // Without any reading the count below would be 0 as well and prove nothing.
    ASSERT_FALSE(readOnMain.empty());
    EXPECT_EQ(std::count(readOnMain.begin(), readOnMain.end(), true), 0) << "the file is read off the main queue";
    world.passSave();
    Strings saved;
    for (const auto& item : world.savedItems())
        saved.push_back(item.text.value_or("<image>"));
    EXPECT_EQ(saved, all);
}

// The older plain file: read when the encrypted one cannot be, and removed
// only once its replacement was written, read back and opened to the very
// bytes sealed.
TEST_F(ClipboardHistoryFileTest, TheOlderPlainFileIsMovedIntoTheEncryptedOne)
{
    ClipboardWorld::write(world.olderFile(), "[" + textRecord("plain one", true, 500) + ","
                                                 + textRecord("plain two", false, 400) + "]");
    auto& store = world.startedStore();
    EXPECT_EQ(world.texts(), (Strings{"plain one", "plain two"}));
    // The plain file is gone and no temporary file is left beside the new one.
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
    EXPECT_EQ(world.savedItems().size(), 2u);
    EXPECT_TRUE(store.didLoad());
}

TEST_F(ClipboardHistoryFileTest, AnOlderFileLeftBesideAGoodEncryptedOneIsRemoved)
{
    world.writeEncrypted("[" + textRecord("sealed", false, 500) + "]");
    // Its text differs from the sealed one, so it would show up if the two files were merged or
    // the wrong one were read.
    ClipboardWorld::write(world.olderFile(), "[" + textRecord("stale", false, 400) + "]");
    world.startedStore();
    EXPECT_EQ(world.texts(), Strings{"sealed"});
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
}

TEST_F(ClipboardHistoryFileTest, TheOlderFileStaysWhenItsReplacementCannotBeWritten)
{
    const std::string plain = "[" + textRecord("plain", false, 500) + "]";
    ClipboardWorld::write(world.olderFile(), plain);
    // Fails every write as a full disk would, while reading still works, so the items load
    // although the move cannot be finished.
    world.files->beforeWriting = [](const fs::path&) {
        throw platform::FileError::fromErrno(ENOSPC, "write", "disk full");
    };
    world.startedStore();
    EXPECT_EQ(world.texts(), Strings{"plain"});
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.json"});
    // Compared byte for byte: until the replacement exists this file is the only copy of the
    // history and must stay untouched.
    EXPECT_EQ(ClipboardWorld::read(world.olderFile()), plain);

    // The next launch tries again.
    world.files->beforeWriting = nullptr;
    // The older file was left in place, so another launch finds it and completes the move.
    world.startedStore();
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
}

struct LoadCase {
    const char* name;
    // The encrypted file's bytes, given the key; nothing: no such file.
    std::function<std::optional<std::string>(const platform::SecretBytes&)> encrypted;
    // Nothing here means that no older file is written, so the case shows what the encrypted one
    // gives by itself.
    std::optional<std::string> older;
    Strings expected;
};

std::string sealed(const platform::SecretBytes& key, const std::string& json)
{
    return platform::aesGcm::seal(key, json);
}

// This text and the older one differ, so the loaded list tells which of the two files was used.
const std::string goodJSON = "[" + textRecord("sealed", false, 900) + "]";
const std::string olderJSON = "[" + textRecord("older", false, 100) + "]";

class ClipboardHistoryLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ClipboardHistoryLoadTest, LoadsWhatCanBeRead)
{
    ClipboardWorld world;
    const auto& c = GetParam();
    // The world's own key goes to the case, which may seal with it, damage the result or pass it
    // over for another key.
    if (auto bytes = c.encrypted(world.key()))
        ClipboardWorld::write(world.encryptedFile(), *bytes);
    if (c.older)
        ClipboardWorld::write(world.olderFile(), *c.older);
    world.startedStore();
    EXPECT_EQ(world.texts(), c.expected);
}

// A nonce of 12 bytes and a tag of 16 make 28 the shortest sealed file. At 27 it cannot be whole;
// at 28 it opens, but to an empty text that is no JSON. Both fall back to the older file, and
// without one the history starts empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardHistoryLoadTest,
    ::testing::Values(
        LoadCase{"AGoodFile", [](const auto& key) { return sealed(key, goodJSON); }, std::nullopt, {"sealed"}},
        LoadCase{"NoFileAtAll", [](const auto&) { return std::nullopt; }, std::nullopt, {}},
        LoadCase{"TwentySevenBytes", [](const auto& key) { return sealed(key, goodJSON).substr(0, 27); }, olderJSON,
                 {"older"}},
        LoadCase{"TwentyEightBytesHoldNoJSON", [](const auto& key) { return sealed(key, ""); }, olderJSON,
                 {"older"}},
        LoadCase{"AFlippedBitFallsBackToTheOlderFile",
                 [](const auto& key) {
                     auto bytes = sealed(key, goodJSON);
                     // The sealed file is 80 bytes long, so its middle lies in the enciphered text
                     // between nonce and tag.
                     bytes[bytes.size() / 2] ^= 0x10;
                     return std::optional<std::string>(bytes);
                 },
                 olderJSON, {"older"}},
        LoadCase{"AFlippedBitWithoutAnOlderFileStartsEmpty",
                 [](const auto& key) {
                     auto bytes = sealed(key, goodJSON);
                     // Byte 3 belongs to the nonce. The tag depends on it as well, so this damage
                     // is noticed just like damage to the text.
                     bytes[3] ^= 0x01;
                     return std::optional<std::string>(bytes);
                 },
                 std::nullopt, {}},
        LoadCase{"AnotherKey", [](const auto&) { return sealed(platform::aesGcm::makeKey(), goodJSON); }, olderJSON,
                 {"older"}},
        LoadCase{"AMissingPinnedMakesTheWholeFileUnreadable",
                 [](const auto& key) {
                     // The first record is complete but is not kept either: one record of the
                     // wrong form makes the whole file unreadable.
                     return sealed(key, R"([{"text":"a","pinned":false},{"text":"b"}])");
                 },
                 std::nullopt, {}},
        LoadCase{"AWrongTypeMakesTheWholeFileUnreadable",
                 [](const auto& key) { return sealed(key, R"([{"text":7,"pinned":false}])"); }, olderJSON,
                 {"older"}},
        LoadCase{"NullCountsAsAbsentAndUnknownKeysArePassedOver",
                 [](const auto& key) {
                     // Only pinned has to be there with a value. A null date is treated like a
                     // date left out, and the extra key does no harm.
                     return sealed(key, R"([{"text":"kept","imagePNG":null,"pinned":false,"date":null,"x":1}])");
                 },
                 std::nullopt, {"kept"}},
        LoadCase{"ARecordWithTextAndImageIsText",
                 [](const auto& key) {
                     // The Base64 holds just the eight-byte PNG signature and no picture. This
                     // does not matter, since the text decides what the record becomes.
                     return sealed(key, R"([{"text":"both","imagePNG":"iVBORw0KGgo=","pinned":false,"date":1}])");
                 },
                 std::nullopt, {"both"}},
        LoadCase{"AnImageRecordThatIsNoImageIsSkipped",
                 [](const auto& key) {
                     // The first record's content is no picture and the last has no content at
                     // all. Their form is right, so they are passed over one by one and the text
                     // between them still loads.
                     return sealed(key, "[{\"imagePNG\":\"" + platform::base64Encode("not a png")
                                            + "\",\"pinned\":false,\"date\":5}," + textRecord("text", false, 4)
                                            + R"(,{"pinned":true,"date":3}])");
                 },
                 std::nullopt, {"text"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A picture whose header reads but whose pixels are damaged: it could be
// neither shown nor pasted, so it is not loaded.
TEST_F(ClipboardHistoryFileTest, AnImageRecordWhosePictureDoesNotDecodeIsSkipped)
{
    const std::string whole = world.png(8, 6, 0xFF00AA00);
    std::string damaged = whole;
    // A PNG ends with a 12-byte end chunk, preceded by the 4-byte checksum of the pixel data.
    // Twenty from the end therefore still falls within the data.
    damaged[damaged.size() - 20] ^= 0x5A; // inside the pixel data, before the end marker
    ASSERT_TRUE(world.images.imageSize(damaged)) << "the header still tells the size";
    // Both checks guard the test itself: the header must read and the decoding must fail, or the
    // record would be skipped for another reason.
    ASSERT_FALSE(world.images.decode(damaged));
    const auto record = [](const std::string& png, int date) {
        return "{\"imagePNG\":\"" + platform::base64Encode(png) + "\",\"pinned\":false,\"date\":" + std::to_string(date)
               + "}";
    };
    // The damaged picture is the newest and the good one the oldest, so skipping the first must
    // not stop the loading of the others.
    world.writeEncrypted("[" + record(damaged, 9) + "," + textRecord("text", false, 8) + "," + record(whole, 7) + "]");
    auto& store = world.startedStore();
    EXPECT_EQ(world.texts(), (Strings{"text", "<image>"}));
    ASSERT_EQ(store.imageItems().size(), 1u);
    // The loaded image keeps the bytes of the file and is not encoded anew.
    EXPECT_EQ(*store.imageItems().front().image()->encoded, whole);
}

TEST_F(ClipboardHistoryFileTest, RecordsWithoutDatesKeepTheirOrderOneSecondApart)
{
    ClipboardWorld::write(world.olderFile(),
                          R"([{"text":"first","pinned":false},{"text":"second","pinned":false},)"
                          R"({"text":"third","pinned":false}])");
    auto& store = world.startedStore();
    const auto& items = store.items.get();
    ASSERT_EQ(world.texts(), (Strings{"first", "second", "third"}));
    // Missing dates are made up in falling steps. With equal ones, sorting by date would have
    // nothing to hold the order of the file by.
    EXPECT_EQ(items[0].date - items[1].date, std::chrono::seconds(1));
    EXPECT_EQ(items[1].date - items[2].date, std::chrono::seconds(1));
}

TEST_F(ClipboardHistoryFileTest, AHundredAndFiftyRecordsLoadAsTheHundredNewest)
{
    std::string json = "[";
    // The dates rise along the file, so the newest record is the last. Cutting after the first
    // hundred would keep 0 to 99 instead of 50 to 149.
    for (int i = 0; i < 150; ++i)
        json += (i ? "," : "") + textRecord("text " + std::to_string(i), false, 1000.0 + i);
    world.writeEncrypted(json + "]");
    auto& store = world.startedStore();
    ASSERT_EQ(store.items.get().size(), 100u);
    EXPECT_EQ(ClipboardWorld::textOf(store.items.get().front()), "text 149");
    EXPECT_EQ(ClipboardWorld::textOf(store.items.get().back()), "text 50");
    store.save();
    world.settle();
    // The records cut at loading are gone from the file after the next save.
    EXPECT_EQ(world.savedItems().size(), 100u);
}

TEST_F(ClipboardHistoryFileTest, AnImageWithoutItsPNGFormIsSavedWithoutContentAndSkippedAtTheNextLoad)
{
    auto& store = world.startedStore();
    // Only the TIFF form is there, and its bytes are no real picture, so no PNG can be made from
    // it for the file.
    store.add(ClipboardImage{std::make_shared<const std::string>("tiff"), "image/tiff", 1, 1});
    store.add(std::string("text"));
    world.passSave();
    const auto saved = world.savedItems();
    // The image still takes a record of its own, but with neither text nor PNG in it. It comes
    // second because the text was added later.
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(saved[1].imagePNG);
    EXPECT_FALSE(saved[1].text);
    // The next launch finds a record without content and passes over it, while the text beside it
    // loads as usual.
    world.startedStore();
    EXPECT_EQ(world.texts(), Strings{"text"});
}

} // namespace
} // namespace tervalin::app
