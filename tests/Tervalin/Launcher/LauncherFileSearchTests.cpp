// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include <gtest/gtest.h>

namespace tervalin::app::testing {
namespace {

using platform::FoundFile;

// Checks the launcher's file search from keystroke to published records, along with the two
// helpers that judge a path and turn a found file into a record. The fixture scripts a simulated
// search with answers for a few queries, and the tests move simulated time, so the wait after
// typing and a slow answer can be placed exactly. A query first waits for typing to pause, then
// goes to the search, and its answer lands in model->launcherFiles only while it is still the
// current one.
class LauncherFileSearchTest : public ::testing::Test {
protected:
    LauncherFileSearchTest()
    {
        world.fileSearch.script("repo", {{"/home/user/repo", "repo", true, ""}});
        world.fileSearch.script("report", {{"/home/user/report.txt", "report.txt", false, "Plain text document"}});
        world.fileSearch.script("budget", {{"/home/user/budget", "budget", false, ""}});
    }

    std::vector<std::string> results() const
    {
        std::vector<std::string> ids;
        for (const auto& record : world.model->launcherFiles.get())
            ids.push_back(record.id);
        return ids;
    }

    LauncherWorld world;
};

TEST_F(LauncherFileSearchTest, SearchesOnce180MillisecondsAfterTheLastKeystroke)
{
    world.files().searchLauncherFiles("rep");
    world.advance(0.1);
    world.files().searchLauncherFiles("repo");
    // 0.27 seconds have passed since the first keystroke but only 0.17 since the second. A wait
    // that did not start over would have searched for rep at 0.18.
    world.advance(0.17);
    EXPECT_TRUE(world.fileSearch.queries().empty());

    // This makes 0.19 seconds since the last keystroke, just past the wait, and only the latest
    // text is searched for.
    world.advance(0.02);

    EXPECT_EQ(world.fileSearch.queries(), std::vector<std::string>{"repo"});
    EXPECT_EQ(world.model->launcherFiles.get(),
              (std::vector<LauncherFileRecord>{{"/home/user/repo", "repo", "Folder", "/home/user/repo"}}));
}

TEST_F(LauncherFileSearchTest, AShortQueryOrASearchSwitchedOffClearsAtOnceAndSearchesNothing)
{
    world.files().searchLauncherFiles("report");
    world.advance(0.2);
    ASSERT_EQ(results(), std::vector<std::string>{"/home/user/report.txt"});

    // Trimmed, this is one character but two bytes in UTF-8, so the length has to be counted in
    // characters. The list is checked without advancing time, as clearing must not wait for the
    // pause.
    world.files().searchLauncherFiles("  é \n");
    EXPECT_TRUE(results().empty());

    world.configure([](auto& config) { config.launcher.searchFiles = false; });
    world.files().searchLauncherFiles("report");
    world.advance(1.0);

    EXPECT_TRUE(results().empty());
    // Still only the first query: neither the short one nor the one made with the setting off
    // reached the search.
    EXPECT_EQ(world.fileSearch.queries(), std::vector<std::string>{"report"});
}

TEST_F(LauncherFileSearchTest, ALateAnswerNeverLands)
{
    // The answer now takes longer than the gap between keystrokes, so a new query can arrive while
    // an old search is under way.
    world.fileSearch.setDelay(platform::seconds(0.5));
    world.files().searchLauncherFiles("report");
    world.advance(0.2);
    // The search for report began at 0.18 and answers at 0.68. This query replaces it at 0.2, so
    // that answer must be dropped, and the one for budget, due at 0.88, is shown.
    world.files().searchLauncherFiles("budget");
    world.advance(1.0);
    EXPECT_EQ(results(), std::vector<std::string>{"/home/user/budget"});

    world.files().searchLauncherFiles("report");
    world.advance(0.2);
    // Clearing also ends a search under way: the answer due 0.48 seconds later must neither fill
    // the list nor leave isSearching() true.
    world.files().clearLauncherFileSearch();
    world.advance(1.0);
    EXPECT_TRUE(results().empty());
    EXPECT_FALSE(world.files().isSearching());
}

TEST_F(LauncherFileSearchTest, TheSearchGetsTheLimitAndTheCandidateFilter)
{
    std::vector<FoundFile> many;
    for (int index = 0; index < 20; ++index)
        many.push_back({"/home/user/note " + std::to_string(index), "note", false, ""});
    // The unwanted file comes first, where it would take one of the 12 places if the limit were
    // applied before the filter; 11 results would then be left.
    many.insert(many.begin(), FoundFile{"/home/user/src/.git/note", "note", false, ""});
    world.fileSearch.script("note", many);

    world.files().searchLauncherFiles("note");
    world.advance(0.2);

    ASSERT_EQ(results().size(), 12u);
    EXPECT_EQ(results().front(), "/home/user/note 0");
}

struct CandidateCase {
    const char* path;
    bool listed;
};

class LauncherFileCandidateTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(LauncherFileCandidateTest, KeepsClutterOut)
{
    EXPECT_EQ(isLauncherFileCandidate(GetParam().path), GetParam().listed) << GetParam().path;
}

// One hidden or generated folder anywhere in the path is enough to reject it, while Library and
// Editor.app are ordinary names here. The last case shows that a line break in a name does not
// disqualify a file.
INSTANTIATE_TEST_SUITE_P(Paths, LauncherFileCandidateTest,
                         ::testing::Values(CandidateCase{"Documents/report.txt", true},
                                           CandidateCase{"report", true},
                                           CandidateCase{".bashrc", false},
                                           CandidateCase{"Documents/.cache/report", false},
                                           CandidateCase{"Library/notes.txt", true},
                                           CandidateCase{"Music/Library", true},
                                           CandidateCase{"src/.git/config", false},
                                           CandidateCase{"src/node_modules/left-pad", false},
                                           CandidateCase{"src/tool/__pycache__/tool.pyc", false},
                                           CandidateCase{"src/build/CMakeFiles/rules.make", false},
                                           CandidateCase{".local/share/Trash/files/report", false},
                                           CandidateCase{"Tools/Editor.app", true},
                                           CandidateCase{"x\n/etc/passwd", true}));

// A folder is called Folder even when the search gives it a type, and an empty type becomes File.
// An empty name is replaced by the last part of the path, here blob.
TEST(LauncherFileRecordTest, TheKindIsFolderElseTheTypeElseFile)
{
    EXPECT_EQ(launcherFileRecord({"/home/user/Reports", "Reports", true, "Folder-ish"}).kind, "Folder");
    EXPECT_EQ(launcherFileRecord({"/home/user/a.png", "a.png", false, "PNG image"}).kind, "PNG image");
    EXPECT_EQ(launcherFileRecord({"/home/user/blob", "blob", false, ""}).kind, "File");
    EXPECT_EQ(launcherFileRecord({"/home/user/blob", "", false, ""}).name, "blob");
}

} // namespace
} // namespace tervalin::app::testing
