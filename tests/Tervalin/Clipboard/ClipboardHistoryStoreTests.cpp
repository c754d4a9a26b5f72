// SPDX-License-Identifier: GPL-3.0-or-later
// Watching the clipboard, the switch, the operations on items and the
// debounced save, in virtual time.
#include "Support/ClipboardWorld.h"

#include "tests/Support/SyntheticPng.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tervalin::app {
namespace {

using testing::ClipboardWorld;
using Strings = std::vector<std::string>;

// Drives the clipboard history store against a fake pasteboard, stored defaults and a scheduler
// whose time moves only when a test advances it. A copy reaches the list in two steps: the
// pasteboard changes, then a poll notices the change and records it, newest first. Operations
// called on the store itself need no poll, but their save waits for virtual time to pass. Each
// test gets a fresh world, so no list, setting or save count carries over.
class ClipboardHistoryStoreTest : public ::testing::Test {
protected:
    ClipboardWorld world;
};

// The setting is read afresh at each isEnabled call, whereas monitoring follows it when
// refreshMonitoring is called, so a change of the setting needs both steps.
TEST_F(ClipboardHistoryStoreTest, TheSwitchIsOnUnlessFalseIsStored)
{
    auto& store = world.makeStore();
    EXPECT_TRUE(store.isEnabled());
    // A stored value of another type does not count as off: the string "no" leaves the history on,
    // and only the boolean false turns it off.
    world.defaults.set("tervalin.clipboardHistoryEnabled", platform::DefaultsValue(std::string("no")));
    EXPECT_TRUE(store.isEnabled());
    world.defaults.set("tervalin.clipboardHistoryEnabled", platform::DefaultsValue(false));
    EXPECT_FALSE(store.isEnabled());
    store.refreshMonitoring();
    EXPECT_FALSE(store.isMonitoring());
    world.defaults.set("tervalin.clipboardHistoryEnabled", platform::DefaultsValue(true));
    store.refreshMonitoring();
    EXPECT_TRUE(store.isMonitoring());
}

TEST_F(ClipboardHistoryStoreTest, RecordsEachNewCopyAtTheNextPollAndNeverWhatWasThereBefore)
{
    // This copy is made before the store starts. Starting takes the present clipboard as already
    // seen, so the first poll has nothing new to record.
    world.pasteboard.copyString("on the clipboard before");
    auto& store = world.startedStore();
    world.poll();
    EXPECT_TRUE(store.items.get().empty());

    world.pasteboard.copyString("first");
    // The two advances add up to one poll interval of 0.6 s: at 0.59 s the copy is still unseen,
    // and the last 0.01 s brings the poll.
    world.scheduler.advance(platform::seconds(0.59));
    EXPECT_TRUE(store.items.get().empty());
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(world.texts(), Strings{"first"});
    // An item bears the time of the poll that found it, here 0.6 s after the copy itself.
    EXPECT_EQ(store.items.get().front().date, world.scheduler.now());

    // Two copies between polls leave one change to find: "second" is already overwritten when the
    // poll reads the contents, so it never enters the list.
    world.pasteboard.copyString("second");
    world.pasteboard.copyString("third");
    world.poll();
    EXPECT_EQ(world.texts(), (Strings{"third", "first"}));
}

TEST_F(ClipboardHistoryStoreTest, APollWithNothingCopiedReadsOnlyTheCount)
{
    world.startedStore();
    world.pasteboard.copyString("x");
    world.poll();
    // The baseline is taken after "x" has been recorded, so a single further read of the contents
    // in the next five polls would break the equality.
    const int reads = world.pasteboard.contentReads();
    for (int i = 0; i < 5; ++i)
        world.poll();
    EXPECT_EQ(world.pasteboard.contentReads(), reads);
}

TEST_F(ClipboardHistoryStoreTest, ACopyThatIsNotRecordedIsNotLookedAtAgain)
{
    auto& store = world.startedStore();
    // The picture declares 20000 × 6000, which is 120 million pixels, and is turned down. Its
    // change must still be marked as seen, or each later poll would read the same contents again.
    world.pasteboard.copy({{"image/png", tervalin::testing::headerOnlyPng(20000, 6000)}});
    world.poll();
    EXPECT_TRUE(store.items.get().empty());
    const int reads = world.pasteboard.contentReads();
    world.poll();
    EXPECT_EQ(world.pasteboard.contentReads(), reads);
}

TEST_F(ClipboardHistoryStoreTest, CopiesMadeWhileOffAreNeverRecordedAndTheListStays)
{
    auto& store = world.startedStore();
    world.pasteboard.copyString("kept");
    world.poll();
    world.defaults.set("tervalin.clipboardHistoryEnabled", platform::DefaultsValue(false));
    store.refreshMonitoring();
    // Made while monitoring is off, this text is still on the clipboard when the switch comes back
    // on. Restarting has to take it as seen, or the next poll would record it late.
    world.pasteboard.copyString("while off");
    world.poll();
    world.defaults.set("tervalin.clipboardHistoryEnabled", platform::DefaultsValue(true));
    store.refreshMonitoring();
    world.poll();
    world.poll();
    EXPECT_EQ(world.texts(), Strings{"kept"});
}

TEST_F(ClipboardHistoryStoreTest, AnItemPutBackOnTheClipboardIsNeitherRecordedNorMoved)
{
    auto& store = world.startedStore();
    for (const char* text : {"older", "newer"}) {
        world.pasteboard.copyString(text);
        world.poll();
    }
    // Held by value, because the list may change under a reference during the polls below.
    const ClipboardItem older = store.items.get().back();
    // Writing to the clipboard is itself a change. The store has to pass over its own write,
    // otherwise the next poll would take "older" for a new copy and put it first.
    store.copyToPasteboard(older);
    EXPECT_EQ(world.pasteboard.string(), std::optional<std::string>("older"));
    world.poll();
    world.poll();
    EXPECT_EQ(world.texts(), (Strings{"newer", "older"}));
    EXPECT_EQ(store.items.get().back().id, older.id);
}

TEST_F(ClipboardHistoryStoreTest, CopyingTheSameTextAgainMovesItUpAsANewItem)
{
    auto& store = world.startedStore();
    world.pasteboard.copyString("again");
    world.poll();
    const ClipboardItem first = store.items.get().front();
    world.pasteboard.copyString("between");
    world.poll();
    // The equal text replaces the earlier item instead of joining it: two entries remain, and the
    // one in front has a fresh id and the later poll's date.
    world.pasteboard.copyString("again");
    world.poll();
    EXPECT_EQ(world.texts(), (Strings{"again", "between"}));
    EXPECT_NE(store.items.get().front().id, first.id);
    EXPECT_GT(store.items.get().front().date, first.date);
}

TEST_F(ClipboardHistoryStoreTest, AnImageCopyIsRecordedWithItsPNGForm)
{
    auto& store = world.startedStore();
    world.pasteboard.copy({{"image/png", world.png(6, 4, 0xff336699)}});
    world.poll();
    ASSERT_EQ(store.items.get().size(), 1u);
    const ClipboardItem& item = store.items.get().front();
    const ClipboardImage image = std::get<ClipboardImage>(item.kind);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.type, "image/png");
    // One set of PNG bytes serves as the image and as its stored form.
    EXPECT_EQ(item.imageData, image.encoded);
    EXPECT_EQ(store.imageItems().size(), 1u);
}

// A capture's Copy and the editor's copy put the picture on the clipboard
// through this very program, which Qt offers to it in a type of its own.
TEST_F(ClipboardHistoryStoreTest, AnImageCopiedByTervalinItselfIsRecorded)
{
    world.startedStore();
    const std::string png = world.png(6, 4, 0xff336699);
    ASSERT_TRUE(world.pasteboard.setImage(png));
    world.poll();
    // An image item has no text and shows up in this list as "<image>". The assertion also guards
    // the front() call below against an empty list.
    ASSERT_EQ(world.texts(), Strings{"<image>"});
    const ClipboardImage* image = world.store().items.get().front().image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::tuple(image->width, image->height), std::tuple(6, 4));
}

TEST_F(ClipboardHistoryStoreTest, UnpinningAnItemOlderThanAHundredNewerOnesDropsIt)
{
    auto& store = world.startedStore();
    world.pasteboard.copyString("the oldest");
    world.poll();
    const std::string oldest = store.items.get().front().id;
    store.togglePin(oldest);
    // Pinned items do not count towards the limit of 100, so the list holds 100 unpinned copies
    // plus the pinned one, which stays in front.
    for (int i = 0; i < 100; ++i) {
        world.pasteboard.copyString("copy " + std::to_string(i));
        world.poll();
    }
    ASSERT_EQ(store.items.get().size(), 101u);
    EXPECT_EQ(store.items.get().front().id, oldest);
    // Unpinning makes it the 101st unpinned item and the oldest by date, so the limit drops it at
    // once, without waiting for another copy.
    store.togglePin(oldest);
    EXPECT_EQ(store.items.get().size(), 100u);
    EXPECT_TRUE(std::none_of(store.items.get().begin(), store.items.get().end(),
                             [&](const ClipboardItem& item) { return item.id == oldest; }));
}

TEST_F(ClipboardHistoryStoreTest, TenChangesWithinOneSecondMakeOneSaveOneSecondAfterTheLast)
{
    auto& store = world.startedStore();
    for (int i = 0; i < 10; ++i) {
        // The changes fall at 0, 0.09, up to 0.81 s, and the loop ends at 0.90 s. A delay counted
        // from the first change would save at 1.00 s; restarted by each change, it ends at 1.81 s,
        // between the checks at 1.80 and 1.82 s.
        store.add(std::string("copy ") + std::to_string(i));
        world.scheduler.advance(platform::seconds(0.09));
    }
    // 0.99 s after the last change.
    world.scheduler.advance(platform::seconds(0.9));
    EXPECT_EQ(world.savesWritten(), 0);
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(world.savesWritten(), 1);
    world.scheduler.advance(platform::seconds(10));
    EXPECT_EQ(world.savesWritten(), 1);
    EXPECT_EQ(world.savedItems().size(), 10u);
}

TEST_F(ClipboardHistoryStoreTest, EveryOperationArmsTheSaveExceptPinningAnUnknownItem)
{
    auto& store = world.startedStore();
    store.add(std::string("pinned"));
    const std::string pinned = store.items.get().front().id;
    store.togglePin(pinned);
    world.passSave();
    // Everything below is counted from here, after the save for the add and the pin has been
    // written.
    const int saves = world.savesWritten();

    store.togglePin("no such item");
    world.passSave();
    EXPECT_EQ(world.savesWritten(), saves);

    // Clearing with only pinned items removes nothing and saves all the same;
    // so does a copy equal to a pinned item, and removing an unknown item.
    store.clearUnpinned();
    world.passSave();
    EXPECT_EQ(world.savesWritten(), saves + 1);
    // Unlike a repeat of an unpinned text, this one leaves the existing item in place, with its id
    // and its pin.
    store.add(std::string("pinned"));
    world.passSave();
    EXPECT_EQ(world.savesWritten(), saves + 2);
    EXPECT_EQ(store.items.get().front().id, pinned);
    store.remove("no such item");
    world.passSave();
    EXPECT_EQ(world.savesWritten(), saves + 3);

    // A pin protects an item from clearUnpinned but not from being removed by its id.
    store.remove(pinned);
    EXPECT_TRUE(store.items.get().empty());
}

} // namespace
} // namespace tervalin::app
