// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderFileActions.h"

#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include "VantrelCore/Store/AppGroupConfig.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/UI/sim/SimAlertPresenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace vantrel::finder_extension {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vantrel::core::FinderCutSet;

// Moves as the real file system makes them, except that chosen items fail
// and the first move can be held until the test lets it go.
class ScriptedFiles final : public platform::LinuxFileManager {
public:
    // A wanted hold comes before the failure check, so a held item can still be made to fail
    // afterwards. The inner block ends before the real move, so the mutex is not kept while the
    // file system works.
    void moveItem(const fs::path& from, const fs::path& to) override
    {
        {
            std::unique_lock lock(mutex_);
            // held_ also records that the first move has already come by. Later moves, from the
            // same paste or another, pass straight through even while the first is still waiting.
            if (holdFirstMove_ && !held_) {
                held_ = true;
                changed_.notify_all();
                // The wait gives up the mutex, which lets release() take it. Because the predicate
                // is checked first, a release that comes before the wait is not lost, and a
                // spurious wakeup does not let the move go early.
                changed_.wait(lock, [&] { return released_; });
            }
        }
        // The match is on the last part of the source path, so a file of that name fails in
        // whichever folder it lies. Throwing before the real move leaves the item where it was,
        // and the word "rename" given here turns up in the alert text.
        if (failing_.contains(from.filename().string()))
            throw platform::FileError(std::make_error_code(std::errc::permission_denied), "rename", from, to);
        LinuxFileManager::moveItem(from, to);
    }

    // The set is read without the mutex, so names must be added before a paste starts on another
    // thread.
    void failMovesOf(const std::string& name) { failing_.insert(name); }
    // This flag is written without the mutex, so set it before the thread that moves is started.
    // Starting the thread makes the write visible to it.
    void holdFirstMove() { holdFirstMove_ = true; }
    // Returns once a move is stopped just short of the file system. It has no time limit, so it
    // needs holdFirstMove() beforehand and a paste that gets as far as a move.
    void waitUntilHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::set<std::string> failing_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holdFirstMove_ = false;
    bool held_ = false;
    bool released_ = false;
};

class FinderFileActionsTest : public ::testing::Test {
protected:
    // Each call gives an independent object working on the same cut set file, files, alerts and
    // virtual clock. The clock lambda captures the fixture, so the result must not outlive it.
    FinderFileActions makeActions()
    {
        return FinderFileActions(FinderCutSetFile(cutSetPath(), files),
                                 {files, reveal, alerts, [this] { return scheduler.now(); }});
    }
    fs::path cutSetPath() const { return FinderCutSetFile::defaultLocation(files); }
    std::optional<FinderCutSet> storedCutSet() const
    {
        // A new FinderCutSetFile is made for each read, so the checks see what is on disk, not
        // what an action remembers. The cast only undoes the const of this method: files itself is
        // not a const object.
        return FinderCutSetFile(cutSetPath(), const_cast<ScriptedFiles&>(files)).read();
    }
    // Writes the set without going through cut(), so no "Stored" line is logged and the log checks
    // after a paste can list the paste's lines alone.
    void storeCutSet(const FinderCutSet& cutSet) { FinderCutSetFile(cutSetPath(), files).store(cutSet); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        for (const auto& record : log.records())
            result.push_back(record.message);
        return result;
    }

    vantrel::core::testing::FinderTestFolder folder;
    ScriptedFiles files;
    platform::SimFileReveal reveal;
    platform::SimAlertPresenter alerts;
    platform::VirtualScheduler scheduler;
    platform::ScopedLogCapture log;
    // Must stay the last member: its initializer uses files, reveal, alerts and scheduler, and
    // members are built in order of declaration and destroyed in reverse.
    FinderFileActions actions = makeActions();
};

TEST_F(FinderFileActionsTest, ACutReplacesTheEarlierOneWithTheSelectionInOrderAndTheTime)
{
    const auto a = folder.file("docs/a.txt");
    const auto b = folder.file("docs/b.txt");
    actions.cut({folder.file("old.txt")});
    // Given as b before a, so a set that came back sorted by name would not match. The virtual
    // clock stands still here, so scheduler.now() below is exactly the time of the cut.
    actions.cut({b, a});
    EXPECT_EQ(storedCutSet(), (FinderCutSet{{b, a}, scheduler.now()}));
    EXPECT_TRUE(fs::exists(a)) << "a cut moves nothing";
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_THAT(messages(), ElementsAre("Stored file manager cut set with 1 item(s)",
                                       "Stored file manager cut set with 2 item(s)"));
    actions.cut({});
    EXPECT_EQ(storedCutSet(), (FinderCutSet{{b, a}, scheduler.now()})) << "an empty selection does nothing";
}

TEST_F(FinderFileActionsTest, ACutThatCannotBeStoredSaysSo)
{
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directories(cutSetPath() / "in-the-way");
    actions.cut({folder.file("a.txt")});
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Could not cut items");
    EXPECT_THAT(alerts.shown()[0].informativeText, ::testing::StartsWith("Tervalin could not save this selection. "));
    EXPECT_THAT(messages().back(), ::testing::StartsWith("Failed to store file manager cut set: "));
    // The failed store must also leave what was in its way untouched.
    EXPECT_TRUE(fs::is_directory(cutSetPath() / "in-the-way"));
}

TEST_F(FinderFileActionsTest, APasteMovesEveryItemAndThenForgetsTheCut)
{
    const auto a = folder.file("docs/a.txt", "A");
    const auto sub = folder.folder("docs/sub");
    const auto target = folder.folder("target");
    // Takes the name of the first item in the target. The moved file must therefore arrive as "a
    // copy.txt", while the folder, whose name is free, keeps its own.
    folder.file("target/a.txt", "taken");
    storeCutSet({{a, sub}, scheduler.now()});

    actions.paste(target);

    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(folder.read(target / "a copy.txt"), "A");
    EXPECT_TRUE(fs::is_directory(target / "sub"));
    // The cut set file itself is removed after a full paste, not rewritten with an empty list.
    EXPECT_FALSE(fs::exists(cutSetPath()));
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_THAT(messages(), ElementsAre("Moved 2 file manager item(s)"));
}

// The layout is a function because the paths exist only once the fixture has made its folder, long
// after the parameters are built. The text is compared whole, not as a prefix.
struct RefusedPasteCase {
    const char* name;
    // Lays out the folder; returns the cut's items and the target.
    std::function<std::pair<std::vector<fs::path>, std::optional<fs::path>>(vantrel::core::testing::FinderTestFolder&)>
        layout;
    std::string text;
};

// The base fixture is a plain Test, so the parameter comes in through WithParamInterface.
class FinderRefusedPasteTest : public FinderFileActionsTest, public ::testing::WithParamInterface<RefusedPasteCase> {};

TEST_P(FinderRefusedPasteTest, MovesNothingKeepsTheCutAndSaysWhy)
{
    const auto [items, target] = GetParam().layout(folder);
    const FinderCutSet cutSet{items, scheduler.now()};
    storeCutSet(cutSet);
    actions.paste(target);
    // A refused paste is all or nothing, so items that could have been moved must still be in
    // place. The item named gone.txt was never created and is excused.
    for (const auto& item : items)
        EXPECT_TRUE(fs::exists(item) || item.filename() == "gone.txt") << item;
    EXPECT_EQ(storedCutSet(), cutSet);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0], (platform::Alert{"Could not move items", GetParam().text, {"OK"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FinderRefusedPasteTest,
    ::testing::Values(
        RefusedPasteCase{"AlreadyInTheFolder",
                         [](auto& f) {
                             // The item that could be moved comes first and the offending one
                             // second. Moving in order and checking along the way would already
                             // have taken b.txt, so this shows the checks come before the first
                             // move.
                             return std::pair{std::vector{f.file("x/b.txt"), f.file("docs/a.txt")},
                                              std::optional{f.folder("docs")}};
                         },
                         "a.txt is already in this folder."},
        RefusedPasteCase{"ItemDeletedSinceTheCut",
                         [](auto& f) {
                             // The second path is only put together, not created, which stands for
                             // an item deleted after the cut. Again the good item comes first.
                             return std::pair{std::vector{f.file("x/b.txt"), f.root() / "x/gone.txt"},
                                              std::optional{f.folder("docs")}};
                         },
                         "gone.txt no longer exists."},
        RefusedPasteCase{"NoTargetFolder",
                         [](auto& f) { return std::pair{std::vector{f.file("x/b.txt")}, std::optional<fs::path>{}}; },
                         "Choose a folder in the file manager and try Paste Move Here again."},
        RefusedPasteCase{"TargetIsAFile",
                         [](auto& f) {
                             return std::pair{std::vector{f.file("x/b.txt")}, std::optional{f.file("plain.txt")}};
                         },
                         "plain.txt is not a folder."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FinderFileActionsTest, APasteWithoutACutSaysWhyAndCreatesNothing)
{
    actions.paste(folder.folder("docs"));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Could not move items");
    EXPECT_THAT(alerts.shown()[0].informativeText, HasSubstr("finder-cut-set.json"));
    EXPECT_FALSE(fs::exists(cutSetPath()));
}

// The first item's name is markup: it reaches the alert as the text it is.
TEST_F(FinderFileActionsTest, APartialPasteKeepsTheFailedItemsCutWithTheCutsTime)
{
    const auto first = folder.file("docs/<b>x.txt");
    const auto second = folder.file("docs/b.txt");
    const auto third = folder.file("docs/c.txt");
    files.failMovesOf("<b>x.txt");
    const auto cutTime = scheduler.now();
    storeCutSet({{first, second, third}, cutTime});
    // A minute passes between cut and paste, so a remaining set stamped with the time of the paste
    // would differ from cutTime.
    scheduler.advance(platform::seconds(60));

    actions.paste(folder.folder("target"));

    EXPECT_TRUE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(fs::exists(third));
    // The failure of the first item does not stop the other two: of three items two move, and the
    // set shrinks to the one that failed.
    EXPECT_EQ(storedCutSet(), (FinderCutSet{{first}, cutTime}));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Could not move all items");
    EXPECT_THAT(alerts.shown()[0].informativeText,
                ::testing::StartsWith("Moved 2 of 3 items. The remaining items stay cut so you can try again. "
                                      "<b>x.txt: rename "));
    EXPECT_THAT(messages(), ElementsAre("Moved 2 of 3 file manager item(s); 1 failed"));
}

TEST_F(FinderFileActionsTest, APasteThatMovesNothingSaysSo)
{
    const auto only = folder.file("docs/a.txt");
    files.failMovesOf("a.txt");
    storeCutSet({{only}, scheduler.now()});
    actions.paste(folder.folder("target"));
    ASSERT_EQ(alerts.shown().size(), 1u);
    // With one item and no success the text is a sentence of its own, not "Moved 0 of 1". The
    // check stops before the reason, which comes from the error.
    EXPECT_THAT(alerts.shown()[0].informativeText, ::testing::StartsWith("No items were moved. a.txt: "));
}

// Polls for a state that sends no signal. The condition is tried before the clock is looked at,
// and after 20 seconds the answer is false, so a test fails instead of hanging.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Waiters on a lock are listed in /proc/locks with "->" before them.
bool someoneWaitsOnLock(const fs::path& lockFile)
{
    // A lock file that does not exist yet counts as having no waiter, so the caller simply goes on
    // polling.
    struct stat status {};
    if (::stat(lockFile.c_str(), &status) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    // The file is listed as major:minor:inode followed by a space. With the colon and the space
    // around it, inode 123 matches "08:01:123 " but neither 4123 nor 1234.
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    for (std::string line; std::getline(locks, line);) {
        // Both marks are needed: the inode alone also matches the holder of the lock, and the
        // arrow alone matches waiters on unrelated files.
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(FinderFileActionsTest, ACutStoredWhileAPasteMovesSurvivesThePaste)
{
    const auto a = folder.file("docs/a.txt");
    const auto later = folder.file("docs/later.txt");
    storeCutSet({{a}, scheduler.now()});
    files.holdFirstMove();
    std::thread paste([&] { actions.paste(folder.folder("target")); });
    // From here the paste is in the middle of its work: it has taken up the stored set and stands
    // before its first move.
    files.waitUntilHeld();

    FinderFileActions otherAction = makeActions();
    // Written by the cut's thread and read by the polling one, hence atomic.
    std::atomic<bool> cutDone = false;
    std::thread cut([&] {
        otherAction.cut({later});
        cutDone = true;
    });
    // The cut either waits for the paste or, were there no lock, has
    // already stored its set.
    ASSERT_TRUE(eventually([&] { return cutDone || someoneWaitsOnLock(cutSetPath().string() + ".lock"); }));
    // Let go only after the cut has met the running paste. Released earlier, the paste could
    // finish first and the two would not overlap.
    files.release();
    paste.join();
    cut.join();

    EXPECT_FALSE(fs::exists(a));
    // The paste forgets its own cut, not the one stored meanwhile, so the set holds the later item
    // alone.
    EXPECT_EQ(storedCutSet(), (FinderCutSet{{later}, scheduler.now()}));
}

TEST_F(FinderFileActionsTest, NewTextFilesTakeTheFirstFreeNameAndNeverReplaceAnything)
{
    const auto docs = folder.folder("docs");
    folder.file("docs/New Text Document.txt", "keep");
    // A folder occupies a name just as a file does. With the plain name and number 2 taken, the
    // new file gets number 3; there is no number 1.
    folder.folder("docs/New Text Document 2.txt");
    actions.createTextFile(docs);
    EXPECT_EQ(folder.read(docs / "New Text Document 3.txt"), "");
    EXPECT_EQ(folder.read(docs / "New Text Document.txt"), "keep");
    EXPECT_THAT(messages(), ElementsAre("Created file manager text file: New Text Document 3.txt"));

    actions.createFolder(docs);
    actions.createFolder(docs);
    EXPECT_TRUE(fs::is_directory(docs / "New Folder"));
    EXPECT_TRUE(fs::is_directory(docs / "New Folder 2"));
    EXPECT_EQ(messages().back(), "Created file manager folder: New Folder 2");
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(FinderFileActionsTest, NewItemsWithoutATargetDoNothingAndFailuresAreShown)
{
    // No target is passed over silently here, unlike in paste(), which shows an alert for it.
    actions.createTextFile(std::nullopt);
    actions.createFolder(std::nullopt);
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(messages().empty());

    const auto gone = folder.root() / "gone";
    actions.createTextFile(gone);
    actions.createFolder(gone);
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Could not create text file");
    EXPECT_THAT(alerts.shown()[0].informativeText, HasSubstr("No such file or directory"));
    EXPECT_EQ(alerts.shown()[1].messageText, "Could not create folder");
    // A missing target is reported and not created along the way.
    EXPECT_FALSE(fs::exists(gone));
}

class FinderOpenClipboardPathTest : public FinderFileActionsTest {
protected:
    // Runs one request to its end on the virtual scheduler. The callback writes to a local
    // variable, so it has to come before this returns, and it is expected after refusals and
    // failures too.
    void open(const std::optional<std::string>& text)
    {
        bool finished = false;
        actions.openClipboardPath(text, scheduler.mainQueue(), [&] { finished = true; });
        scheduler.runUntilIdle();
        EXPECT_TRUE(finished);
    }
};

TEST_F(FinderOpenClipboardPathTest, AFolderIsOpenedAndAFileSelectedInItsFolder)
{
    using Request = platform::SimFileReveal::Request;
    const auto docs = folder.folder("docs");
    const auto note = folder.file("docs/note.txt");
    // Spaces, quotes and the newline around a copied path are dropped before it is used.
    open("  '" + docs.string() + "'\n");
    open("file://" + note.string());
    EXPECT_THAT(reveal.requests(),
                ElementsAre(Request{Request::Kind::openFolder, docs}, Request{Request::Kind::revealFile, note}));
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_THAT(messages(),
                ElementsAre("Opened file manager clipboard path", "Opened file manager clipboard path"));
}

TEST_F(FinderOpenClipboardPathTest, RefusedTextAndASilentFileManagerAreShown)
{
    open(std::nullopt);
    open("https://example.org/a");
    // The first two texts are refused for what they are; this answer makes a valid path fail at
    // the file manager instead. Its message reaches the alert unchanged.
    reveal.setAnswer(platform::DesktopOpenResult::failed("No file manager answered (no name)."));
    open(folder.file("a.txt").string());
    EXPECT_THAT(alerts.shown(),
                ElementsAre(platform::Alert{"Could not open clipboard path",
                                            "Copy a file path first, then choose Open Clipboard Path again.",
                                            {"OK"}},
                            platform::Alert{"Could not open clipboard path",
                                            "Tervalin can open copied file paths and file:// URLs. This clipboard "
                                            "URL uses https://.",
                                            {"OK"}},
                            platform::Alert{"Could not open clipboard path", "No file manager answered (no name).",
                                            {"OK"}}));
    EXPECT_THAT(messages()[0], ::testing::StartsWith("Failed to open file manager clipboard path: "));
}

// The clipboard may hold a password copied a moment ago: whatever becomes
// of it, it never reaches the log.
TEST_F(FinderOpenClipboardPathTest, TheClipboardTextNeverReachesTheLog)
{
    const std::string secret = "Tr0ub4dor&3";
    folder.file(secret + ".sh");
    ::chmod((folder.root() / (secret + ".sh")).c_str(), 0755);
    // The forms take different ways through the code: a bare word, a path in the home folder, a
    // URL scheme, an existing executable file and a path with ".." in it. The scheme matters
    // because the alert for a refused URL names it, and the log must not repeat that.
    for (const std::string& text : {secret, "~/" + secret, secret + "://x", (folder.root() / (secret + ".sh")).string(),
                                    (folder.root() / "docs").string() + "/../" + secret}) {
        SCOPED_TRACE(text);
        open(text);
    }
    // Here the text comes back inside the file manager's own failure message, so logging that
    // reason as it stands would give it away.
    reveal.setAnswer(platform::DesktopOpenResult::failed("The file manager could not show " + secret));
    open(folder.file(secret + ".txt").string());
    // Without any messages the loop below would pass without checking anything.
    ASSERT_FALSE(messages().empty());
    for (const std::string& message : messages())
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
}

} // namespace
} // namespace vantrel::finder_extension
