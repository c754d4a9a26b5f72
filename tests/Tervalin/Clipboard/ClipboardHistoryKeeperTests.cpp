// SPDX-License-Identifier: GPL-3.0-or-later
// The key in the keeper of secrets, and the history when the keeper is
// locked, missing, refusing or slow; the unreadable file kept aside; writes
// that fail.
#include "Support/ClipboardWorld.h"

#include "Tervalin/Clipboard/ClipboardHistoryKey.h"

#include "Platform/Crypto/AesGcm.h"
#include "tests/Support/SyntheticPng.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::ClipboardWorld;
using Strings = std::vector<std::string>;

// Runs a history store inside a ClipboardWorld, which stands in for the pasteboard, the keeper of
// secrets, the folder and the clock, and checks what ends up in memory, in the folder and in the
// keeper. Most tests prepare the file and the keeper first, because the load and its request for
// the key begin when the store starts. A copy is then noticed by a poll and written by a later
// save, which asks the keeper again. Comparing the file's bytes before and after shows whether a
// save touched it.
const std::string earlierJSON = R"([{"text":"earlier","pinned":false,"date":100}])";

class ClipboardHistoryKeeperTest : public ::testing::Test {
protected:
    ClipboardWorld world;

    // The store learns of the copy only through the poll. Nothing is written yet: that takes
    // passSave(), saveNow() or save().
    void copy(const std::string& text)
    {
        world.pasteboard.copyString(text);
        world.poll();
    }
};

TEST_F(ClipboardHistoryKeeperTest, TheFirstSaveMakesTheKeyAndLaterOnesLookItUpAgain)
{
    auto& store = world.startedStore();
    // A start with no history file makes no key; the first save does.
    EXPECT_EQ(world.secrets.itemCount(), 0u);
    copy("first");
    world.passSave();
    ASSERT_EQ(world.secrets.itemCount(), 1u);
    const auto key = world.secrets.secret(ClipboardHistoryKey::secretName);
    ASSERT_TRUE(key);
    // 32 bytes is the key length of AES-256.
    EXPECT_EQ(key->size(), 32u);
    const int lookups = world.secrets.lookups();
    copy("second");
    world.passSave();
    // One lookup for one save: the key is asked for anew each time, which is why a keyring locked
    // after the load can still hold up later saves.
    EXPECT_EQ(world.secrets.lookups(), lookups + 1);
    EXPECT_EQ(world.secrets.secret(ClipboardHistoryKey::secretName), key);
    EXPECT_EQ(store.items.get().size(), 2u);
}

// One scripted state of the keeper and what the store may do in it.
struct AnswerCase {
    const char* name;
    std::function<void(platform::SimSecretStore&)> script;
    // Whether the load counts as done and a save writes.
    bool loads;
    bool writes;
};

class KeeperAnswersTest : public ::testing::TestWithParam<AnswerCase> {};

// A history file is there; the keeper answers as scripted.
TEST_P(KeeperAnswersTest, LoadsAndWritesOnlyWithTheKey)
{
    ClipboardWorld world;
    world.writeEncrypted(earlierJSON);
    const std::string before = ClipboardWorld::read(world.encryptedFile());
    // The order matters: writeEncrypted() needs the keeper in working order, as it leaves the
    // sealing key there, and the load that startedStore() sets off must already meet the scripted
    // answer.
    GetParam().script(world.secrets);
    auto& store = world.startedStore();
    world.pasteboard.copyString("new");
    world.poll();
    world.passSave();

    EXPECT_EQ(store.didLoad(), GetParam().loads);
    // A copy is kept in memory even when the load could not finish; the items from the file join
    // behind it only after a load.
    const Strings expected = GetParam().loads ? Strings{"new", "earlier"} : Strings{"new"};
    EXPECT_EQ(world.texts(), expected);
    EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()) != before, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeeperAnswersTest,
    ::testing::Values(AnswerCase{"Found", [](auto&) {}, true, true},
                      AnswerCase{"LockedAndTheUnlockIsRefused", [](auto& keeper) { keeper.lock(); }, false, false},
                      AnswerCase{"LockedAndUnlockedAtThePrompt",
                                 [](auto& keeper) {
                                     // Locking alone gives the refused case above; the prompt
                                     // succeeds only with the grant set as well.
                                     keeper.lock();
                                     keeper.setGrantsUnlock(true);
                                 },
                                 true, true},
                      AnswerCase{"Unavailable", [](auto& keeper) { keeper.setAvailable(false); }, false, false}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A locked keyring cannot tell whether it holds the key: no second key is
// made, nothing is written, and the history is read once it is unlocked.
TEST_F(ClipboardHistoryKeeperTest, ALockedKeyringNeverGetsASecondKeyAndTheFileIsReadOnceItUnlocks)
{
    world.writeEncrypted(earlierJSON);
    const std::string before = ClipboardWorld::read(world.encryptedFile());
    world.secrets.lock();
    auto& store = world.startedStore();
    // This one prompt comes from the load.
    EXPECT_EQ(world.secrets.prompts(), 1);
    copy("one");
    copy("two");
    world.passSave();
    world.passSave();
    EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()), before);
    // The single item is the key that writeEncrypted() put there, not one the store made.
    EXPECT_EQ(world.secrets.itemCount(), 1u);
    EXPECT_EQ(world.secrets.storeRequests(), 0);
    // Saves wait for the unlock instead of prompting again.
    EXPECT_EQ(world.secrets.prompts(), 1);
    EXPECT_FALSE(store.didLoad());

    // No copy and no passSave() follow. The unlock by itself must start the waiting load, put
    // "two" and "one" ahead of "earlier", and write all three.
    world.secrets.unlock();
    world.settle();
    EXPECT_TRUE(store.didLoad());
    EXPECT_EQ(world.texts(), (Strings{"two", "one", "earlier"}));
    const auto saved = world.savedItems();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].text, std::optional<std::string>("earlier"));
    EXPECT_EQ(world.secrets.itemCount(), 1u);
}

TEST_F(ClipboardHistoryKeeperTest, ALoadThatWaitsRunsAgainAtTheNextStartOfMonitoring)
{
    world.writeEncrypted(earlierJSON);
    world.secrets.setAvailable(false);
    auto& store = world.startedStore();
    EXPECT_FALSE(store.didLoad());
    // The same store is stopped and started again, so didLoad() turning true means that it made a
    // second attempt, not that a new store took over.
    store.stopMonitoring();
    world.secrets.setAvailable(true);
    store.startMonitoring();
    world.settle();
    EXPECT_TRUE(store.didLoad());
    EXPECT_EQ(world.texts(), Strings{"earlier"});
}

TEST_F(ClipboardHistoryKeeperTest, AKeyringLockedAfterLoadingHoldsSavesUntilItUnlocks)
{
    world.startedStore();
    copy("before the lock");
    world.passSave();
    const std::string before = ClipboardWorld::read(world.encryptedFile());
    // The first save has already made the key, so here the keeper holds a key it will not hand
    // out.
    world.secrets.lock();
    copy("while locked");
    world.passSave();
    copy("still locked");
    world.passSave();
    // The first save under the lock prompts; the second joins the wait without asking the user
    // again.
    EXPECT_EQ(world.secrets.prompts(), 1);
    EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()), before);
    world.secrets.unlock();
    world.settle();
    EXPECT_EQ(world.savedItems().size(), 3u);
}

TEST_F(ClipboardHistoryKeeperTest, AKeeperThatRefusesTheNewKeyLeavesTheFileAlone)
{
    // A file sealed under a key the keeper did not take could not be opened at the next start, so
    // the save has to fail before it writes.
    world.secrets.setRefusesStores(true);
    auto& store = world.startedStore();
    copy("kept in memory");
    // Left empty until the callback runs, so the check against false also proves that the save
    // answered.
    std::optional<bool> written;
    store.save([&](bool result) { written = result; });
    world.settle();
    EXPECT_EQ(written, false);
    EXPECT_FALSE(fs::exists(world.encryptedFile()));
    EXPECT_EQ(world.texts(), Strings{"kept in memory"});
}

TEST_F(ClipboardHistoryKeeperTest, ASaveAskedForWhileOneWaitsForTheKeyRunsAfterItWithTheNewestItems)
{
    auto& store = world.startedStore();
    store.add(std::string("first"));
    // From here the first save is stuck at its request for the key, with nothing written.
    world.secrets.holdReplies(true);
    std::vector<std::pair<int, bool>> finished;
    store.save([&](bool written) { finished.emplace_back(1, written); });
    world.settle();
    store.add(std::string("second"));
    store.save([&](bool written) { finished.emplace_back(2, written); });
    store.save([&](bool written) { finished.emplace_back(3, written); });
    world.settle();
    EXPECT_TRUE(finished.empty());
    // Saves 2 and 3 sent no request of their own; they queue behind the first.
    EXPECT_EQ(world.secrets.heldReplies(), 1u);

    world.secrets.holdReplies(false);
    world.secrets.releaseReplies();
    world.settle();
    EXPECT_EQ(finished, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}}));
    // Three requests make two writes: one for save 1, and one shared by saves 2 and 3, whose
    // callbacks both still run.
    EXPECT_EQ(world.savesWritten(), 2);
    EXPECT_EQ(world.secrets.itemCount(), 1u);
    EXPECT_EQ(world.savedItems().size(), 2u);
}

// An encrypted file that cannot be opened is the user's whole history under
// a key that may come back: it is kept aside, never overwritten.
TEST_F(ClipboardHistoryKeeperTest, AnUnreadableFileIsKeptAsideAndANewOneStarted)
{
    world.writeEncrypted(earlierJSON);
    std::string damaged = ClipboardWorld::read(world.encryptedFile());
    // One flipped bit makes the authentication of AES-GCM fail, so the whole file is refused
    // instead of yielding slightly wrong text.
    damaged[20] ^= 0x04;
    ClipboardWorld::write(world.encryptedFile(), damaged);
    ::chmod(world.encryptedFile().c_str(), 0644);

    world.startedStore();
    EXPECT_TRUE(world.texts().empty());
    copy("after the damage");
    world.passSave();

    const Strings entries = world.folderEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "clipboard-history.enc");
    // The name carries the simulated time, with hyphens in place of colons. The prefix stops
    // before the seconds, which depend on how far the test has moved the clock.
    EXPECT_TRUE(entries[1].starts_with("clipboard-history.enc.unreadable-2026-01-01T00-00-")) << entries[1];
    EXPECT_EQ(ClipboardWorld::read(world.folder() / entries[1]), damaged);
    struct stat status {};
    ::stat((world.folder() / entries[1]).c_str(), &status);
    // The file was made readable to everyone above; the one kept aside must be readable and
    // writable by its owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(world.savedItems().size(), 1u);
}

// Something under the key's name that is no key (empty, or of another size)
// sealed nothing that can be opened with it: the history is neither set
// aside nor replaced, no second key is made, and the user is told.
TEST(ClipboardHistoryDamagedKeyTest, LeavesTheHistoryAndTheKeyringAsTheyAreAndIsReported)
{
    // 16 bytes is a length AES itself accepts, yet it is not the 32 bytes of the history's key.
    // Each size gets a fresh world so that the counts start from zero.
    for (const std::string& damaged : {std::string(), std::string(16, 'k')}) {
        SCOPED_TRACE(damaged.size());
        ClipboardWorld world;
        world.writeEncrypted(earlierJSON);
        const std::string history = ClipboardWorld::read(world.encryptedFile());
        // Replaces the good key after the file was sealed with it, so the history is intact but
        // cannot be opened with what the keeper now holds.
        world.secrets.putSecret(ClipboardHistoryKey::secretName, platform::SecretBytes(damaged));
        auto& store = world.startedStore();
        world.pasteboard.copyString("after");
        world.poll();
        world.passSave();

        EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
        EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()), history);
        EXPECT_EQ(world.secrets.itemCount(), 1u);
        EXPECT_EQ(world.secrets.secret(ClipboardHistoryKey::secretName)->size(), damaged.size());
        EXPECT_EQ(world.secrets.storeRequests(), 0);
        EXPECT_EQ(store.notice.get(), std::string(ClipboardHistoryStore::damagedKeyNotice));
    }
}

// The save armed for a second later is written when the application ends.
TEST_F(ClipboardHistoryKeeperTest, TheSaveOfTheLastSecondIsWrittenWhenTheApplicationEnds)
{
    auto& store = world.startedStore();
    copy("kept");
    world.passSave();
    copy("last");
    store.togglePin(store.items.get().front().id);
    bool saved = false;
    // The armed save is not yet due and passSave() is not called, so the copy and its pin reach
    // the file through this call alone.
    store.saveNow([&] { saved = true; });
    world.settle();
    EXPECT_TRUE(saved);
    const auto items = world.savedItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "last");
    EXPECT_TRUE(items[0].pinned);

    bool again = false;
    store.saveNow([&] { again = true; });
    EXPECT_TRUE(again) << "nothing left to save answers at once";
}

TEST_F(ClipboardHistoryKeeperTest, AKeyDeletedBetweenLaunchesKeepsTheOldFileAsideUnderANewKey)
{
    world.writeEncrypted(earlierJSON);
    const std::string old = ClipboardWorld::read(world.encryptedFile());
    // A keeper that is open and has no key gives a definite answer, unlike a locked one. The old
    // file then counts as unreadable, and making a new key is allowed.
    world.secrets.removeSecret(ClipboardHistoryKey::secretName);
    world.startedStore();
    copy("new");
    world.passSave();
    EXPECT_EQ(world.folderEntries().size(), 2u);
    EXPECT_EQ(ClipboardWorld::read(world.folder() / world.folderEntries()[1]), old);
    EXPECT_EQ(world.savedItems().size(), 1u);
}

TEST_F(ClipboardHistoryKeeperTest, AtMostThreeUnreadableFilesAreKept)
{
    // Each round stands for a launch that finds an unreadable file, sets it aside and writes a new
    // one. Five are set aside, 0 to 4; the oldest two go, and 2, 3 and 4 remain.
    for (int launch = 0; launch < 5; ++launch) {
        ClipboardWorld::write(world.encryptedFile(), "damaged " + std::to_string(launch));
        world.startedStore();
        copy("launch " + std::to_string(launch));
        world.passSave();
        // Moves the clock on so that each file set aside gets a different time in its name and
        // name order is also age order.
        world.scheduler.advance(platform::seconds(60));
    }
    Strings aside = world.folderEntries();
    std::erase(aside, "clipboard-history.enc");
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(ClipboardWorld::read(world.folder() / aside[0]), "damaged 2");
    EXPECT_EQ(ClipboardWorld::read(world.folder() / aside[2]), "damaged 4");
}

// A write that fails half way (the file-size limit stops it) leaves the
// previous file as it was and nothing of the attempt.
TEST_F(ClipboardHistoryKeeperTest, AFailedWriteLeavesThePreviousFileAndNoStrayFile)
{
    auto& store = world.startedStore();
    copy("small");
    world.passSave();
    const std::string before = ClipboardWorld::read(world.encryptedFile());

    store.add(std::string(200'000, 'x'));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered: it can be raised again without privileges, while a lowered
    // hard limit could not. The 200,000 characters added above do not fit under it.
    limited.rlim_cur = 100'000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    std::optional<bool> written;
    store.save([&](bool result) { written = result; });
    // The write happens in here, so the limit has to last until this returns. Limit and handler
    // are put back before the checks, as they apply to the whole test process.
    world.settle();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(written, false);
    EXPECT_EQ(ClipboardWorld::read(world.encryptedFile()), before);
    EXPECT_EQ(world.folderEntries(), Strings{"clipboard-history.enc"});
}

TEST_F(ClipboardHistoryKeeperTest, AGiantImageIsNotRecorded)
{
    auto& store = world.startedStore();
    // The header claims 10001 by 10000, or 100,010,000 pixels, without the test having to build
    // them.
    world.pasteboard.copy({{"image/png", tervalin::testing::headerOnlyPng(10001, 10000)}});
    world.poll();
    EXPECT_TRUE(store.items.get().empty());
    // An ordinary image is recorded by the same store, so the first one was left out for what it
    // is and not because images are ignored.
    world.pasteboard.copy({{"image/png", world.png(40, 30, 0xff000000)}});
    world.poll();
    EXPECT_EQ(store.items.get().size(), 1u);
}

} // namespace
} // namespace tervalin::app
