// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Json/JsonParser.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::CaptureTestWorld;

// Checks that the screenshot history keeps its three views in step: the list in memory,
// index.json, and one PNG file for each capture. A test records small solid pictures through the
// fixture, changes the history, then compares the list with what lies in the folder. The fixture's
// world holds the files, settings, codec and virtual clock and outlives the stores, so making
// another store over the same folder stands for a restart. Where a test gives the store queues,
// background work runs only when the scheduler is told to run.
class ScreenshotHistoryStoreTest : public ::testing::Test {
protected:
    // Passes no thumbnail queues, so pruned files are already gone when the call that pruned them
    // returns. In "store = makeStore()" the new store reads the folder before the old one is
    // destroyed.
    std::unique_ptr<ScreenshotHistoryStore> makeStore()
    {
        return std::make_unique<ScreenshotHistoryStore>(
            ScreenshotHistoryStore::Services{*world.files, *world.defaults, world.codec, world.scheduler}, folder);
    }
    // Gives the new capture's id, or nothing when the store did not record it: history off,
    // encoding failed or a write failed.
    std::optional<std::string> record(ScreenshotHistoryStore& store, int width = 4, int height = 3)
    {
        EncodedScreenshot capture(CaptureTestWorld::solidImage(width, height), world.codec);
        return store.record(capture);
    }
    std::string index() const { return world.files->readFile(folder / "index.json"); }
    // Lists whatever is in the folder, so index.json counts too and a leftover temporary file
    // would show: 20 captures give 21 names. Sorted because directory iteration has no fixed
    // order.
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> ids(const ScreenshotHistoryStore& store)
    {
        std::vector<std::string> result;
        for (const auto& entry : store.entries.get())
            result.push_back(entry.id);
        return result;
    }

    CaptureTestWorld world;
    // Computed from the world's file manager, so it must stay declared after it.
    fs::path folder = ScreenshotHistoryStore::defaultFolder(*world.files);
};

// These are settings read at start-up. A stored zero means fifty here, whereas setLimit(0) on a
// running store keeps nothing.
TEST_F(ScreenshotHistoryStoreTest, KeepsFiftyCapturesWhenNothingIsStoredAndReadsALimitOfZeroAsFifty)
{
    EXPECT_EQ(folder, world.home.home() / ".local/share/tervalin/screenshot-history");
    auto store = makeStore();
    // The folder is there as soon as the store is made, before any capture.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(store->isEnabled.get());
    EXPECT_EQ(store->limit.get(), 50);

    world.defaults->set("pelvarin.history.limit", 0);
    // Text where a boolean belongs must still leave the history on.
    world.defaults->set("pelvarin.history.enabled", "yes");
    store = makeStore();
    EXPECT_EQ(store->limit.get(), 50);
    EXPECT_TRUE(store->isEnabled.get());

    // A negative number keeps every capture.
    world.defaults->set("pelvarin.history.limit", -1);
    store = makeStore();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(record(*store));
    EXPECT_EQ(store->entries.get().size(), 3u);
}

TEST_F(ScreenshotHistoryStoreTest, RecordsNewestFirstAndAnotherStoreReadsTheSameHistory)
{
    auto store = makeStore();
    const auto first = record(*store, 4, 3);
    // Moves the virtual clock, so that the two dates in the index differ by exactly 2: 788918400
    // and 788918402.
    world.scheduler.advance(platform::seconds(2));
    const auto second = record(*store, 7, 5);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(platform::isCanonicalUuid(*first));
    EXPECT_EQ(ids(*store), (std::vector<std::string>{*second, *first}));

    const auto& newest = store->entries.get().front();
    EXPECT_EQ(newest.fileName, *second + ".png");
    EXPECT_EQ(newest.width, 7);
    EXPECT_EQ(newest.height, 5);
    EXPECT_FALSE(newest.edited);
    EXPECT_EQ(newest.date, world.scheduler.now());
    const auto picture = world.codec.decode(world.files->readFile(store->fileOf(newest)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 7);

    // One line of JSON, newest first: what earlier versions read.
    EXPECT_EQ(index(), R"([{"date":788918402,"edited":false,"fileName":")" + *second + R"(.png","height":5,"id":")"
                           + *second + R"(","width":7},{"date":788918400,"edited":false,"fileName":")" + *first
                           + R"(.png","height":3,"id":")" + *first + R"(","width":4}])");

    // Compares whole entries, so a field that was lost or rounded on its way through the index
    // would show here.
    EXPECT_EQ(makeStore()->entries.get(), store->entries.get());
}

// An index as an earlier version wrote it, beside its pictures: a later
// version must read it, or every user's history is empty after the upgrade.
TEST_F(ScreenshotHistoryStoreTest, ReadsAnIndexAsEarlierVersionsWroteIt)
{
    const std::string edited = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    const std::string kept = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
    fs::create_directories(folder);
    // The files must exist, because an entry without its file is dropped at load. Their content is
    // no image, so this also shows that loading the list does not depend on decoding pictures.
    for (const std::string& id : {edited, kept})
        world.files->writeFileAtomically(folder / (id + ".png"), "picture", 0600);
    world.files->writeFileAtomically(
        folder / "index.json",
        R"([{"date":788918460.5,"edited":true,"fileName":")" + edited + R"(.png","height":1080,"id":")" + edited
            + R"(","width":1920},{"date":788918400,"edited":false,"fileName":")" + kept + R"(.png","height":3,"id":")"
            + kept + R"(","width":4}])",
        0600);
    const auto store = makeStore();
    ASSERT_EQ(ids(*store), (std::vector<std::string>{edited, kept}));
    const auto& newest = store->entries.get().front();
    // The half second must survive the reading; a reader that took only whole numbers would lose
    // it.
    EXPECT_EQ(newest.date, platform::wallTimeFromReferenceSeconds(788918460.5));
    EXPECT_EQ(newest.fileName, edited + ".png");
    EXPECT_EQ(newest.width, 1920);
    EXPECT_EQ(newest.height, 1080);
    EXPECT_TRUE(newest.edited);
    EXPECT_FALSE(store->entries.get().back().edited);
}

TEST_F(ScreenshotHistoryStoreTest, RecordsNothingWhileOffAndSwitchingOffDeletesEveryCapture)
{
    auto store = makeStore();
    ASSERT_TRUE(record(*store));
    ASSERT_TRUE(record(*store));

    // Must clear all three views at once: the list, the picture files and the index, which is
    // rewritten as an empty array and not deleted.
    store->setEnabled(false);
    EXPECT_TRUE(store->entries.get().empty());
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"index.json"}));
    EXPECT_EQ(index(), "[]");
    EXPECT_EQ(world.defaults->boolValue("pelvarin.history.enabled"), false);

    EXPECT_FALSE(record(*store));
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"index.json"}));
    // The switch is kept in the settings, so the history stays off after a restart.
    EXPECT_FALSE(makeStore()->isEnabled.get());
}

TEST_F(ScreenshotHistoryStoreTest, PrunesTheOldestFilesWhenTheLimitShrinks)
{
    auto store = makeStore();
    // 25 is below the default limit of 50, so nothing is pruned before the limit changes.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(record(*store));
    const std::vector<std::string> before = ids(*store);

    store->setLimit(20);
    // The list runs newest first, so positions 0 to 19 stay and the five oldest, 20 to 24, go.
    EXPECT_EQ(ids(*store), std::vector<std::string>(before.begin(), before.begin() + 20));
    // 20 pictures and index.json.
    EXPECT_EQ(filesInFolder().size(), 21u);
    for (auto it = before.begin() + 20; it != before.end(); ++it)
        EXPECT_FALSE(fs::exists(folder / (*it + ".png")));
    EXPECT_EQ(platform::json::parse(index()).asArray().size(), 20u);
    EXPECT_EQ(world.defaults->integerValue("pelvarin.history.limit"), 20);

    // Zero keeps nothing: the new picture is written, pruned again, and its
    // id is still handed back.
    store->setLimit(0);
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"index.json"}));
    const auto id = record(*store);
    EXPECT_TRUE(id);
    EXPECT_TRUE(store->entries.get().empty());
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"index.json"}));
    EXPECT_EQ(index(), "[]");
}

// Both queues belong to the one virtual scheduler, so the test can look at the folder between the
// change to the list and the removal of the files.
TEST_F(ScreenshotHistoryStoreTest, WithABackgroundQueueThePrunedFilesAreRemovedThereNotOnTheMainQueue)
{
    auto store = std::make_unique<ScreenshotHistoryStore>(
        ScreenshotHistoryStore::Services{*world.files, *world.defaults, world.codec, world.scheduler}, folder,
        ScreenshotHistoryStore::ThumbnailQueues{world.scheduler.mainQueue(), world.scheduler.makeSerialQueue("history")});
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(record(*store));
    // Finishes whatever the recordings queued, so that the counts below come from setLimit()
    // alone.
    world.scheduler.runUntilIdle();

    store->setLimit(20);
    EXPECT_EQ(store->entries.get().size(), 20u) << "the list shrinks at once";
    // All 25 pictures and index.json; after the background has run, 20 pictures and the index
    // remain.
    EXPECT_EQ(filesInFolder().size(), 26u) << "the files wait for the background";
    world.scheduler.runUntilIdle();
    EXPECT_EQ(filesInFolder().size(), 21u);

    store->clearAll();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"index.json"}));
}

TEST_F(ScreenshotHistoryStoreTest, AnEditedPictureReplacesItsEntryInPlaceAndItsThumbnail)
{
    auto store = makeStore();
    const auto older = record(*store, 4, 3);
    const auto edited = record(*store, 4, 3);
    const auto newer = record(*store, 4, 3);
    // Newest first: position 0 is newer, 1 is edited and 2 is older.
    const ScreenshotHistoryEntry original = store->entries.get()[1];
    // Makes the store keep a thumbnail of the old picture, so that the red pixel checked below
    // proves the kept one was replaced.
    ASSERT_TRUE(store->thumbnail(original));

    world.scheduler.advance(platform::seconds(30));
    EncodedScreenshot picture(CaptureTestWorld::solidImage(9, 8, 0xFFFF0000), world.codec);
    store->updateEdited(edited, picture);

    // The edited entry now has the latest date yet stays in the middle: an edit does not reorder
    // the list.
    EXPECT_EQ(ids(*store), (std::vector<std::string>{*newer, *edited, *older}));
    const ScreenshotHistoryEntry changed = store->entries.get()[1];
    EXPECT_TRUE(changed.edited);
    EXPECT_EQ(changed.width, 9);
    EXPECT_EQ(changed.height, 8);
    EXPECT_EQ(changed.date, world.scheduler.now());
    // The edited picture goes under the same file name, so the entry keeps pointing at its own
    // file.
    EXPECT_EQ(changed.fileName, original.fileName);
    const auto thumbnail = store->thumbnail(changed);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(makeStore()->entries.get(), store->entries.get());

    // An id that is no longer listed, none, or the history off: nothing.
    const auto listed = store->entries.get();
    store->remove(listed[2]);
    store->updateEdited(older, picture);
    store->updateEdited(std::nullopt, picture);
    store->setEnabled(false);
    store->updateEdited(newer, picture);
    EXPECT_TRUE(store->entries.get().empty());
}

TEST_F(ScreenshotHistoryStoreTest, ThumbnailsAreMadeOnceAtTheirSizeAndAMissingFileGivesNoneUncached)
{
    auto store = makeStore();
    ASSERT_TRUE(record(*store, 1600, 900));
    const auto entry = store->entries.get().front();

    const auto first = store->thumbnail(entry);
    ASSERT_TRUE(first);
    // 1600 by 900 is brought to 360 wide; the height is 900 * 360 / 1600 = 202.5, rounded up to
    // 203.
    EXPECT_EQ(first->width, 360);
    EXPECT_EQ(first->height, 203);
    EXPECT_EQ(store->thumbnail(entry), first);
    // The second request above was answered from the kept thumbnail, so the codec worked once.
    EXPECT_EQ(world.codec.thumbnailsMade(), 1);

    ASSERT_TRUE(record(*store));
    const auto missing = store->entries.get().front();
    fs::remove(store->fileOf(missing));
    EXPECT_FALSE(store->thumbnail(missing));
    // Asked again, since a first failure must not leave anything behind that a second request
    // would hand out.
    EXPECT_FALSE(store->thumbnail(missing));
}

TEST_F(ScreenshotHistoryStoreTest, AnIndexThatCannotBeReadGivesAnEmptyHistoryAndLeavesThePictures)
{
    auto store = makeStore();
    ASSERT_TRUE(record(*store));
    ASSERT_TRUE(record(*store));
    // Taken now, because the stores made below list nothing that could name the file.
    const std::string fileName = store->entries.get().front().fileName;

    // One object without "edited" spoils the whole file.
    std::string text = index();
    // Cuts the 15 characters of ,"edited":false from the first object only, the newest. The other
    // object stays well formed, and still nothing is loaded.
    text.replace(text.find(",\"edited\":false"), 15, "");
    world.files->writeFileAtomically(folder / "index.json", text);
    EXPECT_TRUE(makeStore()->entries.get().empty());
    EXPECT_TRUE(fs::exists(folder / fileName));

    world.files->writeFileAtomically(folder / "index.json", "not json");
    EXPECT_TRUE(makeStore()->entries.get().empty());
}

TEST_F(ScreenshotHistoryStoreTest, EntriesWhoseFileVanishedAreDroppedAtLoadButStayInTheIndexUntilTheNextChange)
{
    auto store = makeStore();
    const auto kept = record(*store);
    const auto vanished = record(*store);
    // Deleted behind the store's back, so the index goes on naming it.
    fs::remove(folder / (*vanished + ".png"));
    const std::string text = index();

    store = makeStore();
    EXPECT_EQ(ids(*store), (std::vector<std::string>{*kept}));
    // Loading only reads: the index is the same byte for byte, although the list is one entry
    // shorter.
    EXPECT_EQ(index(), text);
    // One entry is far below ten, so nothing is pruned, but setLimit() still writes the index
    // again from the list, and the vanished entry drops out.
    store->setLimit(10);
    EXPECT_EQ(index().find(*vanished), std::string::npos);
}

// An index is outside input: a name in it must never lead Delete, Clear All
// or Send to a file the store did not make.
TEST_F(ScreenshotHistoryStoreTest, EntriesNamingFilesOutsideTheirOwnAreDroppedAndThoseFilesSurviveClearAll)
{
    auto store = makeStore();
    const auto own = record(*store);
    ASSERT_TRUE(own);

    const fs::path secret = world.home.home() / ".ssh" / "id_ed25519";
    fs::create_directories(secret.parent_path());
    world.files->createFile(secret, "private key");
    // The link's name matches its entry's id, so comparing names alone would let it through.
    const std::string linked = platform::makeUuid();
    fs::create_symlink(secret, folder / (linked + ".png"));
    const std::string other = platform::makeUuid();
    world.files->createFile(folder / (other + ".png"), "someone else's");
    const std::string directory = platform::makeUuid();
    // A directory under a fitting name, with a file inside that a recursive delete would take
    // along.
    fs::create_directory(folder / (directory + ".png"));
    world.files->createFile(folder / (directory + ".png") / "inside", "kept");

    struct Hostile {
        std::string id;
        std::string fileName;
    };
    // The first two name paths outside the folder; joining the folder with an absolute path yields
    // that absolute path. The third names a file that belongs to another id. In the last four,
    // name and id agree, but the file is a link or a directory, or the id is no UUID.
    const std::vector<Hostile> hostile = {
        {platform::makeUuid(), "../../.ssh/id_ed25519"},
        {platform::makeUuid(), secret.string()},
        {platform::makeUuid(), other + ".png"},
        {linked, linked + ".png"},
        {directory, directory + ".png"},
        {"../../.ssh/id_ed25519", "../../.ssh/id_ed25519.png"},
        {"not-an-id", "not-an-id.png"},
    };
    std::string text = index();
    // Takes off the closing bracket, so the entries below join the store's own one in a single
    // array. Each has all six keys, since one object without a key would empty the whole list and
    // hide what is tested here.
    text.pop_back();
    for (const auto& [id, fileName] : hostile)
        text += ",{\"id\":\"" + id + "\",\"date\":1.5,\"fileName\":\"" + fileName +
                "\",\"width\":1,\"height\":1,\"edited\":false}";
    text += "]";
    world.files->writeFileAtomically(folder / "index.json", text);

    store = makeStore();
    EXPECT_EQ(ids(*store), (std::vector<std::string>{*own}));
    store->clearAll();
    EXPECT_EQ(world.files->readFile(secret), "private key");
    EXPECT_EQ(world.files->readFile(folder / (other + ".png")), "someone else's");
    // Looks at the link itself and not at its target: neither of them may be deleted.
    EXPECT_TRUE(fs::is_symlink(folder / (linked + ".png")));
    EXPECT_EQ(world.files->readFile(folder / (directory + ".png") / "inside"), "kept");
    // Shows that clearAll() did delete, so the survivors above were spared and not merely missed.
    EXPECT_FALSE(fs::exists(folder / (*own + ".png")));
}

TEST_F(ScreenshotHistoryStoreTest, AFailedWriteLeavesThePreviousIndexReadableAndEveryListedFileWhole)
{
    auto store = makeStore();
    ASSERT_TRUE(record(*store, 4, 3));
    const auto second = record(*store, 4, 3);
    const std::string text = index();
    const auto listed = store->entries.get();
    // The bytes before the failures. Position 0 is the second capture, the one whose edit is going
    // to fail.
    const std::string picture = world.files->readFile(store->fileOf(listed[0]));

    // From here a new capture, an edit and a removal each meet failing writes, one after the
    // other.
    world.files->failWrites = true;
    EXPECT_FALSE(record(*store));
    EncodedScreenshot edited(CaptureTestWorld::solidImage(9, 9), world.codec);
    store->updateEdited(second, edited);
    store->remove(listed[1]);
    world.files->failWrites = false;

    // Still names both captures, even the one whose file has been removed.
    EXPECT_EQ(index(), text);
    EXPECT_EQ(world.files->readFile(store->fileOf(listed[0])), picture);
    // The removal took its file although the index could not follow: the
    // next start drops that entry and keeps the other whole.
    const auto reloaded = makeStore();
    EXPECT_EQ(reloaded->entries.get(), std::vector<ScreenshotHistoryEntry>{listed[0]});
    EXPECT_TRUE(world.codec.decode(world.files->readFile(reloaded->fileOf(listed[0]))));
    // index.json and the one picture left.
    EXPECT_EQ(filesInFolder().size(), 2u) << "no temporary file may stay behind";
}

// A network home: renames that cannot refuse to replace, folders whose sync
// fails once the picture is in place. Every picture is kept and listed.
TEST_F(ScreenshotHistoryStoreTest, PicturesOnAFileSystemWithoutNoReplaceRenamesOrFolderSyncAreKept)
{
    auto store = makeStore();
    world.files->knowsNoReplace = false;
    world.files->foldersSync = false;
    const auto first = record(*store, 4, 3);
    const auto second = record(*store, 5, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ids(*store), (std::vector<std::string>{*second, *first}));
    for (const auto& entry : store->entries.get())
        EXPECT_TRUE(world.codec.decode(world.files->readFile(store->fileOf(entry))));
    // A store that starts afresh knows only what the index says.
    EXPECT_EQ(makeStore()->entries.get(), store->entries.get()) << "the index was written as well";
}

TEST_F(ScreenshotHistoryStoreTest, APictureThatCannotBeEncodedIsNotRecorded)
{
    auto store = makeStore();
    world.codec.setFailsEncoding(true);
    EXPECT_FALSE(record(*store));
    EXPECT_TRUE(store->entries.get().empty());
    // Not even index.json: the folder was made with the store, but a capture that failed to encode
    // changes nothing worth writing.
    EXPECT_TRUE(filesInFolder().empty());
}

// One list collects the answers, and its length after each step tells whether an answer came at
// once, came after the queues ran, or never came.
TEST_F(ScreenshotHistoryStoreTest, ThumbnailsLoadOnTheBackgroundAndAnswerOnTheMainQueueUnlessTheStoreWent)
{
    const auto background = world.scheduler.makeSerialQueue("thumbnails");
    auto store = std::make_unique<ScreenshotHistoryStore>(
        ScreenshotHistoryStore::Services{*world.files, *world.defaults, world.codec, world.scheduler}, folder,
        ScreenshotHistoryStore::ThumbnailQueues{world.scheduler.mainQueue(), background});
    ASSERT_TRUE(record(*store, 1600, 900));
    const auto second = record(*store, 40, 30);
    // Position 1 is the first capture, 1600 by 900; the 40 by 30 one is newer.
    const ScreenshotHistoryEntry entry = store->entries.get()[1];
    std::vector<platform::SharedImage> answers;
    const auto collect = [&answers](platform::SharedImage image) { answers.push_back(std::move(image)); };

    store->loadThumbnail(entry, collect);
    EXPECT_TRUE(answers.empty()) << "decoded off the caller's turn";
    world.scheduler.runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->width, 360);
    // Kept: the next request answers at once with the same picture.
    store->loadThumbnail(entry, collect);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], answers[0]);

    // A picture edited while its old one decodes: the old thumbnail is
    // handed over but not kept.
    const ScreenshotHistoryEntry newest = store->entries.get()[0];
    store->loadThumbnail(newest, collect);
    EncodedScreenshot picture(CaptureTestWorld::solidImage(9, 8, 0xFFFF0000), world.codec);
    // The request above is still queued, so the edit comes between asking and answering.
    store->updateEdited(second, picture);
    world.scheduler.runUntilIdle();
    ASSERT_EQ(answers.size(), 3u);
    store->loadThumbnail(store->entries.get()[0], collect);
    // No answer at once means that nothing was kept for this entry; the fourth answer, after the
    // queues have run, shows the edited picture in red.
    EXPECT_EQ(answers.size(), 3u) << "decoded again";
    world.scheduler.runUntilIdle();
    ASSERT_EQ(answers.size(), 4u);
    ASSERT_TRUE(answers[3]);
    EXPECT_EQ(answers[3]->pixel(0, 0), 0xFFFF0000u);

    // An entry removed before or while its picture decodes gets none; a
    // store gone answers nothing.
    const ScreenshotHistoryEntry removed = store->entries.get()[1];
    // This entry's thumbnail was kept by the first request. Once it is removed, the request below
    // is answered at once, without the queues running, and with no picture.
    store->remove(removed);
    store->loadThumbnail(removed, collect);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_FALSE(answers[4]);
    ASSERT_TRUE(record(*store, 20, 10));
    store->loadThumbnail(store->entries.get()[0], collect);
    // Removed while its request waits: the caller still gets exactly one answer, an empty one, so
    // it is not left waiting.
    store->remove(store->entries.get()[0]);
    world.scheduler.runUntilIdle();
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_FALSE(answers[5]);
    ASSERT_TRUE(record(*store, 20, 10));
    store->loadThumbnail(store->entries.get()[0], collect);
    // Destroys the store with a request pending. The queued work still runs below, so it must cope
    // with the store being gone, and the count stays at six.
    store.reset();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(answers.size(), 6u);
}

} // namespace
} // namespace tervalin::app
