// SPDX-License-Identifier: GPL-3.0-or-later
// Where and in what order the history is written: off the main queue, one
// write at a time, the newest items last, and all of it before the
// application ends.
#include "Support/ClipboardWorld.h"

#include "Tervalin/App/UnfinishedWork.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::ClipboardWorld;
using Strings = std::vector<std::string>;

class ClipboardHistorySaveTest : public ::testing::Test {
protected:
    ClipboardWorld world;
    const std::shared_ptr<platform::Queue> main = world.scheduler.mainQueue();

    // The texts the file holds now, newest first.
    Strings savedTexts()
    {
        Strings texts;
        if (!fs::exists(world.encryptedFile()))
            return texts;
        for (const auto& item : world.savedItems())
            texts.push_back(item.text.value_or("<image>"));
        return texts;
    }
};

// The disk is waited on by the writer's queue, never by the main thread,
// and who asked for the save hears back on the main queue, written or not.
TEST_F(ClipboardHistorySaveTest, TheFileIsWrittenOffTheMainQueueAndTheAnswerComesBackOnIt)
{
    for (const bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull);
        auto& store = world.startedStore();
        store.add(std::string("written elsewhere"));
        std::vector<bool> writtenOnMain;
        world.files->beforeWriting = [&](const fs::path&) {
            writtenOnMain.push_back(main->isCurrent());
            if (diskFull)
                throw platform::FileError::fromErrno(ENOSPC, "write", "disk full");
        };
        std::optional<bool> written;
        bool answeredOnMain = false;
        store.save([&](bool result) {
            written = result;
            answeredOnMain = main->isCurrent();
        });
        world.settle();
        world.files->beforeWriting = nullptr;

        EXPECT_EQ(writtenOnMain, std::vector<bool>{false});
        EXPECT_EQ(written, !diskFull);
        EXPECT_TRUE(answeredOnMain);
    }
}

// A disk that fills up part way through a long history: the save ends,
// failed, with the last file whole and nothing half-written beside it.
TEST_F(ClipboardHistorySaveTest, ADiskThatFillsDuringAWriteLeavesTheLastFileWhole)
{
    auto& store = world.startedStore();
    store.add(std::string("kept"));
    store.save();
    world.settle();
    // Some three megabytes of text: a dozen pieces, most not yet made when
    // the disk fills.
    for (int i = 0; i < 99; ++i)
        store.add(std::to_string(i) + std::string(30'000, 'x'));
    world.files->fullAfterBytes = 300'000;
    std::optional<bool> written;
    store.save([&](bool result) { written = result; });
    world.settle();
    world.files->fullAfterBytes = std::nullopt;

    EXPECT_EQ(written, false);
    EXPECT_EQ(savedTexts(), Strings{"kept"});
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
}

// Saves asked for while a write is under way make one write after it, of
// the items as they are then: the file never goes back to an older list.
TEST_F(ClipboardHistorySaveTest, SavesAskedForDuringAWriteMakeOneWriteOfTheNewestItemsAfterIt)
{
    auto& store = world.startedStore();
    store.add(std::string("first"));
    std::vector<Strings> fileBeforeEachWrite;
    world.files->beforeWriting = [&](const fs::path&) {
        fileBeforeEachWrite.push_back(savedTexts());
        if (fileBeforeEachWrite.size() > 1)
            return;
        // The user copies twice while the first write is on its way.
        main->async([&] {
            store.add(std::string("second"));
            store.save();
            store.add(std::string("third"));
            store.save();
        });
    };
    std::optional<bool> firstWritten;
    store.save([&](bool written) { firstWritten = written; });
    world.settle();

    EXPECT_EQ(firstWritten, true);
    EXPECT_EQ(fileBeforeEachWrite, (std::vector<Strings>{{}, {"first"}}));
    EXPECT_EQ(world.savesWritten(), 2);
    EXPECT_EQ(savedTexts(), (Strings{"third", "second", "first"}));
}

// Quitting (the tray's Quit, a logout's or a service manager's stop signal)
// while a write is under way and a copy of the last second waits: the
// application ends only once both are in the file.
TEST_F(ClipboardHistorySaveTest, QuittingDuringAWriteEndsOnceTheLastCopyIsWritten)
{
    auto& store = world.startedStore();
    UnfinishedWork unfinished(main);
    unfinished.add([&store](std::function<void()> finished, std::function<void()>) {
        store.saveNow(std::move(finished));
    });
    std::optional<Strings> fileAtQuit;
    world.files->beforeWriting = [&](const fs::path&) {
        if (world.savesWritten() > 0)
            return;
        main->async([&] {
            store.add(std::string("last"));
            unfinished.finishThenQuit([&] { fileAtQuit = savedTexts(); });
        });
    };
    store.add(std::string("kept"));
    store.save();
    world.settle();

    EXPECT_EQ(fileAtQuit, (Strings{"last", "kept"}));
    EXPECT_EQ(world.savesWritten(), 2);
}

// The history loads off the main queue, and the keeper may take its time
// to hand over the key: a copy made meanwhile, then a quit (before the
// copy's save was due, or after it found the history not yet loaded). The
// quit waits for the load, and the file then holds the loaded history with
// the copy, as the next start reads it.
TEST_F(ClipboardHistorySaveTest, ACopyMadeWhileTheHistoryLoadsIsSavedWithItBeforeTheQuit)
{
    for (const bool afterItsSaveWasDue : {false, true}) {
        SCOPED_TRACE(afterItsSaveWasDue);
        ClipboardWorld slow;
        slow.writeEncrypted(R"([{"text":"earlier","pinned":false,"date":100}])");
        slow.secrets.holdReplies(true);
        auto& store = slow.makeStore();
        store.startMonitoring();
        slow.pasteboard.copyString("early");
        slow.poll();
        if (afterItsSaveWasDue)
            slow.passSave();
        ASSERT_FALSE(store.didLoad());
        ASSERT_EQ(slow.texts(), Strings{"early"});

        UnfinishedWork unfinished(slow.scheduler.mainQueue());
        unfinished.add([&store](std::function<void()> finished, std::function<void()>) {
            store.saveNow(std::move(finished));
        });
        std::optional<Strings> fileAtQuit;
        unfinished.finishThenQuit([&] {
            fileAtQuit.emplace();
            for (const auto& item : slow.savedItems())
                fileAtQuit->push_back(item.text.value_or("<image>"));
        });
        slow.scheduler.advance(platform::seconds(3));
        EXPECT_FALSE(fileAtQuit) << "the quit waits for the load";

        slow.secrets.holdReplies(false);
        slow.secrets.releaseReplies();
        slow.settle();
        EXPECT_EQ(fileAtQuit, (Strings{"early", "earlier"}));

        slow.makeStore().startMonitoring();
        slow.settle();
        EXPECT_EQ(slow.texts(), (Strings{"early", "earlier"}));
    }
}

// A load that never ends (the keeper never answers) holds the quit no
// longer than the application's limit.
TEST_F(ClipboardHistorySaveTest, AQuitWaitsForALoadThatNeverEndsOnlyUntilItsLimit)
{
    world.writeEncrypted(R"([{"text":"earlier","pinned":false,"date":100}])");
    const std::string before = ClipboardWorld::read(world.encryptedFile());
    world.secrets.holdReplies(true);
    auto& store = world.makeStore();
    store.startMonitoring();
    world.pasteboard.copyString("early");
    world.poll();

    UnfinishedWork unfinished(main);
    unfinished.add([&store](std::function<void()> finished, std::function<void()>) {
        store.saveNow(std::move(finished));
    });
    bool quit = false;
    unfinished.finishThenQuit([&] { quit = true; });
    world.scheduler.advance(UnfinishedWork::quitLimit - platform::seconds(0.1));
    EXPECT_FALSE(quit);
    world.scheduler.advance(platform::seconds(0.2));
    EXPECT_TRUE(quit);
    EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()), before);
}

} // namespace
} // namespace tervalin::app
