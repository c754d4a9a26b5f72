// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/DesktopFileSearch.h"
#include "Platform/Foundation/Scheduler/linux/ThreadRunQueueClock.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/FakeFileIndex.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <set>

#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileIndex;
using testing::PrivateSessionBus;

// Runs the desktop file search against a temporary home folder filled with small files, on a
// virtual scheduler that the test thread drives until it is idle. The base fixture passes an empty
// bus address and no index names, so its answers come from walking the folders. The derived
// fixture adds a private session bus on which a fake index answers, fails or floods. A test lays
// out its files, builds a search and checks what reaches the callback.
void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

class DesktopFileSearchTest : public ::testing::Test {
protected:
    // Symbolic links in the temporary path are resolved once here, so expected paths built from
    // home_ have one canonical spelling. The folder must already exist for this, which temporary_
    // sees to by being constructed first.
    DesktopFileSearchTest() { home_ = fs::canonical(temporary_.home()); }

    // Runs one search to its answer, on this thread.
    std::vector<FoundFile> find(DesktopFileSearch& search, const std::string& query,
                                std::function<bool(const fs::path&)> accepts = {})
    {
        // Stays empty until the callback runs, which tells a search that never answered from one
        // that answered with no files.
        std::optional<std::vector<FoundFile>> answer;
        // The subscription is held until the scheduler is idle. It is declared after answer and so
        // destroyed before it, since the callback writes to answer by reference.
        Subscription running =
            search.search({query, 12, std::move(accepts)}, scheduler_.mainQueue(),
                          [&](std::vector<FoundFile> found) { answer = std::move(found); });
        scheduler_.runUntilIdle();
        EXPECT_TRUE(answer.has_value());
        // EXPECT_TRUE does not leave the function, so a missing answer becomes an empty list
        // rather than a read of an empty optional.
        return answer.value_or(std::vector<FoundFile>{});
    }

    DesktopFileSearch walkingSearch(Duration deadline = seconds(1.0))
    {
        return DesktopFileSearch(scheduler_, {home_, "", {}, deadline});
    }

    // Order and duplicates are lost in the set: a test that cares about either has to look at the
    // vector itself.
    static std::set<fs::path> paths(const std::vector<FoundFile>& found)
    {
        std::set<fs::path> result;
        for (const FoundFile& item : found)
            result.insert(item.path);
        return result;
    }

    // Declared first so that it is destroyed last, after the scheduler.
    platform::testing::TemporaryHome temporary_;
    fs::path home_;
    VirtualScheduler scheduler_;
};

TEST_F(DesktopFileSearchTest, TheWalkListsWhatLiesInHomeAndNothingOutsideIt)
{
    touch(home_ / "Notes passwd.txt");
    // A line feed is valid UTF-8 and legal in a file name, so this file is expected. The byte 0xff
    // in the next two names cannot occur in UTF-8, and neither a file nor a folder named so may
    // lead to a result.
    touch(home_ / "x\n" / "etc" / "passwd");
    touch(home_ / "bad\xff passwd");
    touch(home_ / "bad\xff" / "passwd inside");
    touch(home_ / ".hidden" / "passwd");
    touch(home_ / ".git" / "passwd");
    touch(home_ / "node_modules" / "passwd");
    // Neither link may be listed: the first leads out of home, the second to a file that is
    // already found under its own name.
    fs::create_symlink("/etc/passwd", home_ / "passwd outside");
    fs::create_symlink(home_ / "Notes passwd.txt", home_ / "passwd again");
    // The walk could reach this folder only by following the directory link made below.
    const fs::path elsewhere = temporary_.root() / "elsewhere";
    touch(elsewhere / "passwd linked");
    fs::create_directory_symlink(elsewhere, home_ / "linked");

    DesktopFileSearch search = walkingSearch();
    // The query is in capitals and the names are not, so this also checks that case is ignored.
    const std::vector<FoundFile> found = find(search, "PASSWD");

    EXPECT_EQ(paths(found), (std::set<fs::path>{home_ / "Notes passwd.txt", home_ / "x\n" / "etc" / "passwd"}));
    for (const FoundFile& item : found)
        EXPECT_TRUE(g_utf8_validate(item.displayName.c_str(), -1, nullptr)) << item.path;
}

TEST_F(DesktopFileSearchTest, TheWalkStopsAtTheLimitWithTheShallowestFirst)
{
    // Twenty-one files match and find() asks for twelve at most. A walk that went into Deep first
    // could fill every place from there and lose this file.
    touch(home_ / "report top.txt");
    for (int index = 0; index < 20; ++index)
        touch(home_ / "Deep" / ("report " + std::to_string(index)));

    DesktopFileSearch search = walkingSearch();
    const std::vector<FoundFile> found = find(search, "report");

    // Ends the test on a wrong count, because front() on an empty vector is undefined.
    ASSERT_EQ(found.size(), 12u);
    EXPECT_EQ(found.front().path, home_ / "report top.txt");
}

TEST_F(DesktopFileSearchTest, FoldersAndTypesAreDescribed)
{
    fs::create_directories(home_ / "Reports");
    touch(home_ / "report.png");
    touch(home_ / "report.zzunknown");

    DesktopFileSearch search = walkingSearch();
    std::vector<FoundFile> found = find(search, "report");
    // Gives the indexes below a fixed meaning: 'R' sorts before 'r', so Reports comes first, then
    // report.png, then report.zzunknown.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });

    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[0].isFolder);
    EXPECT_EQ(found[0].displayName, "Reports");
    EXPECT_FALSE(found[1].isFolder);
    EXPECT_FALSE(found[1].typeDescription.empty());
    EXPECT_TRUE(found[2].typeDescription.empty());
}

TEST_F(DesktopFileSearchTest, TheRequestDecidesWhatMayBeListed)
{
    touch(home_ / "keep report");
    touch(home_ / "Skipped" / "report");

    DesktopFileSearch search = walkingSearch();
    // The filter looks at the first component, so it relies on getting a path relative to home:
    // "Skipped/report" starts with "Skipped" and is refused. An absolute path would start with "/"
    // and pass.
    const auto found = find(search, "report", [](const fs::path& inside) { return *inside.begin() != "Skipped"; });

    EXPECT_EQ(paths(found), std::set<fs::path>{home_ / "keep report"});
}

TEST_F(DesktopFileSearchTest, AWalkOfAHugeHomeEndsAtItsDeadline)
{
    // Makes 3600 files, none of which match the query, so the limit of twelve results cannot be
    // what ends the walk.
    for (int folder = 0; folder < 60; ++folder) {
        for (int file = 0; file < 60; ++file)
            touch(home_ / ("f" + std::to_string(folder)) / ("item " + std::to_string(file)));
    }
    DesktopFileSearch search = walkingSearch(Duration::zero());

    const std::vector<FoundFile> found = find(search, "nothing matches this");

    EXPECT_TRUE(found.empty());
}

TEST_F(DesktopFileSearchTest, ACancelledSearchNeverAnswers)
{
    touch(home_ / "report");
    DesktopFileSearch search = walkingSearch();
    bool answered = false;

    Subscription running = search.search({"report", 12, {}}, scheduler_.mainQueue(),
                                         [&](std::vector<FoundFile>) { answered = true; });
    // Cancelled before the scheduler is run. Running it afterwards gives any work still queued its
    // chance to call back, which would set answered.
    running.cancel();
    scheduler_.runUntilIdle();

    EXPECT_FALSE(answered);
}

class IndexedFileSearchTest : public DesktopFileSearchTest {
protected:
    DesktopFileSearch indexedSearch(Duration deadline = seconds(1.0))
    {
        return DesktopFileSearch(scheduler_, {home_, bus_.address(), {"org.freedesktop.LocalSearch3"}, deadline});
    }
    std::string url(const fs::path& path) const
    {
        // The path must be absolute, or GLib returns null, which std::string cannot take. The
        // returned text belongs to the caller, so it is copied before being freed.
        gchar* text = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        std::string result(text);
        g_free(text);
        return result;
    }

    // Lives in the fixture, so it outlasts the fake index and the search that a test keeps as
    // locals.
    PrivateSessionBus bus_;
};

TEST_F(IndexedFileSearchTest, TheIndexAnswersWithTheFilesItKnowsInHome)
{
    // An empty address is what the walking fixture passes, so without this check a bus that failed
    // to start could go unnoticed.
    ASSERT_FALSE(bus_.address().empty());
    touch(home_ / "Budget.ods");
    touch(home_ / "Documents" / "old budget.txt");
    // Matches the query but is not given to the index: its absence from the answer shows that the
    // index replied and not the walk.
    touch(home_ / "not indexed budget");
    touch(home_ / "x\n" / "etc" / "budget");
    // The first three rows are to be listed. The others are a file outside home, one that does not
    // exist on disk, and Budget.ods again, spelled through "Documents/..".
    FakeFileIndex index(bus_.address(), {{"Budget.ods", url(home_ / "Budget.ods")},
                                         {"old budget.txt", url(home_ / "Documents" / "old budget.txt")},
                                         {"budget", url(home_ / "x\n" / "etc" / "budget")},
                                         {"budget", "file:///etc/budget"},
                                         {"budget gone", url(home_ / "budget gone")},
                                         {"Budget.ods", url(home_ / "Documents" / ".." / "Budget.ods")}});
    ASSERT_TRUE(index.started());

    DesktopFileSearch search = indexedSearch();
    // The quote and braces would close a string literal and a block if pasted into a query. As
    // plain text they match no name.
    const std::vector<FoundFile> found = find(search, "budget\" } DELETE {");

    EXPECT_TRUE(found.empty());
    const std::vector<FoundFile> budget = find(search, "BUDGET");
    EXPECT_EQ(paths(budget), (std::set<fs::path>{home_ / "Budget.ods", home_ / "Documents" / "old budget.txt",
                                                  home_ / "x\n" / "etc" / "budget"}));
    // The set above would hide a repeat, so the count is what catches Budget.ods being listed
    // under both spellings.
    EXPECT_EQ(budget.size(), 3u);
    // The user's text travels as a bound parameter, never inside the query.
    for (const std::string& sparql : index.queries())
        EXPECT_EQ(sparql.find("budget"), std::string::npos) << sparql;
}

TEST_F(IndexedFileSearchTest, AFailingIndexLeavesTheSearchToTheWalk)
{
    touch(home_ / "walked report");
    // The fake has no rows and fails, so the file below can only come from the walk.
    FakeFileIndex index(bus_.address(), {}, FakeFileIndex::Mode::fail);
    ASSERT_TRUE(index.started());

    DesktopFileSearch search = indexedSearch();

    EXPECT_EQ(paths(find(search, "report")), std::set<fs::path>{home_ / "walked report"});
}

TEST_F(IndexedFileSearchTest, AnIndexThatFloodsAndNeverAnswersIsLeftAtTheDeadline)
{
    touch(home_ / "flood report");
    FakeFileIndex index(bus_.address(), {{"flood report", url(home_ / "flood report")}},
                        FakeFileIndex::Mode::flood);
    ASSERT_TRUE(index.started());
    const Duration deadline = seconds(0.5);
    DesktopFileSearch search = indexedSearch(deadline);

    // The search runs on this thread, which may wait for a processor on a
    // busy machine: that wait is not the search's.
    const ThreadRunQueueClock clock;
    const ThreadTimes started = clock.read(true);
    const std::vector<FoundFile> found = find(search, "report");
    const ThreadTimes ended = clock.read(true);
    // Time spent waiting for a processor is taken off the wall time. With 0.9 s elapsed and 0.3 s
    // of waiting, 0.6 s counts, which is under the bound of 1.0 s.
    const Duration took = (ended.wall - started.wall) - (ended.runQueueWait - started.runQueueWait);

    // The deadline counts from the search's start, the bus's set-up
    // included, and what came by then is read at once after it. A search
    // that waited for the reply would end with the bus's own timeout, a full
    // second after the deadline, however little of the time before it this
    // thread ran: the bound lies half a second from either.
    EXPECT_LT(took, deadline + seconds(0.5)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                              << " ms";
    EXPECT_EQ(paths(found), std::set<fs::path>{home_ / "flood report"});
}

} // namespace
} // namespace platform
