// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "Tervalin/Launcher/LauncherUserName.h"
#include "Tervalin/Launcher/StartLauncherPinning.h"
#include "Tervalin/Launcher/StartLauncherSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using testing::LauncherWorld;

// A catalogue of `count` applications "App 000", "App 001", ... with ids
// "app000", ... and a search whose actions are recorded.
struct SearchWorld {
    // Pins are set only after the catalogue is filled, so they name applications that already
    // exist. The defaults give 30 applications and no pins.
    explicit SearchWorld(int count = 30, std::vector<std::string> pins = {})
    {
        for (int index = 0; index < count; ++index) {
            char id[16];
            // Three digits with leading zeros make alphabetical and numerical order agree, so the
            // tests can use an application's number as its position.
            std::snprintf(id, sizeof id, "%03d", index);
            world.applications.install(std::string("app") + id, std::string("App ") + id,
                                       "/usr/share/applications/app" + std::string(id) + ".desktop");
        }
        world.run();
        // The refresh finishes in a later turn; without the run after it the search would start
        // from the old catalogue.
        world.catalogue().refreshLauncherApps();
        world.run();
        world.configure([&](vantrel::core::VantrelConfig& config) { config.launcher.pinned = pins; });
        world.run();
    }

    // Item ids carry their source as a prefix, such as "app:", "setting:" or "file:", so comparing
    // them checks the kind and the order together.
    std::vector<std::string> ids(const std::vector<StartLauncherSearchItem>& items) const
    {
        std::vector<std::string> result;
        for (const auto& item : items)
            result.push_back(item.id());
        return result;
    }

    LauncherWorld world;
    std::vector<std::string> performed;
    std::vector<SettingsSection> shownSections;
    // Declared after the world and the recorders because it refers to the models and its actions
    // write into the lists.
    StartLauncherSearch search{*world.model, *world.launcherModel,
                               StartLauncherSearch::Actions{
                                   .performAction =
                                       [this](std::function<void()> action) {
                                           // Stands for the window controller's gate: it notes
                                           // that the action came through and then runs it at
                                           // once, with no panel to close first.
                                           performed.push_back("action");
                                           action();
                                       },
                                   .showSettings = [this](SettingsSection section) {
                                       shownSections.push_back(section);
                                   }}};
};

TEST(StartLauncherSearchTest, ArrowsMoveByOneOrByAGridRowClampedWithoutWrapping)
{
    struct Case {
        const char* name;
        int catalogue;
        std::vector<std::string> pins;
        std::string query;
        int from;
        LauncherMoveDirection direction;
        int expected;
    };
    // A grid row is eight tiles. Down from 1 gives 9, up from 2 would give -6 and clamps to 0, and
    // down from 27 would give 35 and clamps to 30, the last of 31 entries. While searching the
    // results form a list, so down from 0 gives 1.
    const std::vector<Case> cases{
        {"down crosses from the pins into All apps by position", 30, {"app000", "app001", "app002"}, "", 1,
         LauncherMoveDirection::down, 9},
        {"up from the first row clamps", 30, {"app000", "app001", "app002"}, "", 2, LauncherMoveDirection::up, 0},
        {"left at 0 stays", 30, {}, "", 0, LauncherMoveDirection::left, 0},
        // The catalogue always holds the Trash as well: 31 entries.
        {"right at the end stays", 30, {}, "", 30, LauncherMoveDirection::right, 30},
        {"down near the end clamps", 30, {}, "", 27, LauncherMoveDirection::down, 30},
        {"empty list sets 0", 0, {}, "", 0, LauncherMoveDirection::down, 0},
        {"searching moves by one", 30, {}, "App", 0, LauncherMoveDirection::down, 1},
        {"other keys do nothing", 30, {}, "", 0, LauncherMoveDirection::other, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchWorld w(c.catalogue, c.pins);
        w.search.setQuery(c.query);
        // Reaches the starting index as a user would, one step right at a time.
        for (int step = 0; step < c.from; ++step)
            w.search.moveSelection(LauncherMoveDirection::right);
        const int count = static_cast<int>(w.search.navigableItems().size());
        // Checks the starting point first, so a wrong start is not mistaken for a wrong move. The
        // inner max keeps the expected index at 0 when there are no items.
        ASSERT_EQ(w.search.selectedIndex(), std::min(c.from, std::max(count - 1, 0)));
        w.search.moveSelection(c.direction);
        EXPECT_EQ(w.search.selectedIndex(), c.expected);
        // On the start page an arrow turns the keyboard selection on even if the index stays put,
        // and so does the "other" direction. While searching it stays off.
        EXPECT_EQ(w.search.keyboardSelectionActive(), c.query.empty());
    }
}

TEST(StartLauncherSearchTest, ResultsAreApplicationsThenSettingsButNeverAboutThenFiles)
{
    SearchWorld w(30);
    // Fills the slot directly, in place of a file search, so the results do not depend on one
    // having run.
    w.world.model->launcherFiles.set({{"/home/user/alt.txt", "alt.txt", "Text", "/home/user/alt.txt"}});
    w.world.applications.install("altmail", "AltMail", "/usr/share/applications/altmail.desktop");
    w.world.run();
    w.world.catalogue().refreshLauncherApps();
    w.world.run();

    // The spaces around the text are dropped and case is ignored, so this finds AltMail and the
    // altTab setting.
    w.search.setQuery("  ALT ");
    EXPECT_TRUE(w.search.isSearching());
    EXPECT_EQ(w.ids(w.search.searchResults()),
              (std::vector<std::string>{"app:altmail", "setting:altTab", "file:/home/user/alt.txt"}));
    // The files are those of the last search, whatever the text.
    w.search.setQuery("About");
    // No application matches and the About section is left out of the results, so only the file
    // remains.
    EXPECT_EQ(w.ids(w.search.searchResults()), std::vector<std::string>{"file:/home/user/alt.txt"});

    // Switched-off sources give nothing, whatever the model holds.
    w.world.configure([](vantrel::core::VantrelConfig& config) {
        config.launcher.searchApps = false;
        config.launcher.searchSettings = false;
        config.launcher.searchFiles = false;
    });
    // The same text found three items before, and the file is still in the model, so the empty
    // result comes from the switches alone.
    w.search.setQuery("alt");
    EXPECT_TRUE(w.search.searchResults().empty());
    w.search.activateSelection();
    EXPECT_TRUE(w.performed.empty()) << "Return with no results does nothing";
}

TEST(StartLauncherSearchTest, ApplicationsAreCappedAt24AndSpacesKeepTheStartPage)
{
    SearchWorld w(40);
    w.search.setQuery("App");
    const std::vector<StartLauncherSearchItem> results = w.search.searchResults();
    // All 40 applications match, but only the first 24 are kept, app000 to app023. The cap covers
    // applications alone: the appearance setting also matches "App" and follows as the 25th
    // result.
    ASSERT_EQ(results.size(), 25U);
    EXPECT_EQ(results[23].id(), "app:app023");
    EXPECT_EQ(results[24].id(), "setting:appearance");
    // Nothing is left once the spaces are dropped, so this counts as no search and the whole start
    // page can be navigated again.
    w.search.setQuery("   ");
    EXPECT_FALSE(w.search.isSearching());
    EXPECT_EQ(w.search.navigableItems().size(), 41U) << "40 and the Trash";
}

TEST(StartLauncherSearchTest, ReturnActivatesTheSelectionOrTheFirstItemThroughTheGate)
{
    SearchWorld w(10, {"app005"});
    // Fresh: Return opens the first pin, though no tile shows a selection.
    w.search.activateSelection();
    ASSERT_EQ(w.performed.size(), 1U);
    // The gate has let the action through, but the launch itself happens in a later turn.
    w.world.run();
    ASSERT_EQ(w.world.launcher.opened().size(), 1U);
    EXPECT_EQ(w.world.launcher.opened()[0].bundleIdentifier, "app005");

    // A settings result shows its section.
    w.search.setQuery("keyb");
    // A settings result goes to showSettings with its section instead of opening a program.
    w.search.activateSelection();
    EXPECT_EQ(w.shownSections, std::vector<SettingsSection>{SettingsSection::keyboard});

    // Typing resets the selection; a shown notice empties the text.
    w.search.setQuery("App");
    // Moves off the first result so that the reset to 0 below can be seen.
    w.search.moveSelection(LauncherMoveDirection::down);
    EXPECT_EQ(w.search.selectedIndex(), 1);
    w.search.setQuery("App 0");
    EXPECT_EQ(w.search.selectedIndex(), 0);
    w.search.moveSelection(LauncherMoveDirection::down);
    // Each showing starts afresh: text, index and keyboard selection are all cleared, whatever the
    // last one left behind.
    w.search.launcherShown();
    EXPECT_EQ(w.search.query(), "");
    EXPECT_EQ(w.search.selectedIndex(), 0);
    EXPECT_FALSE(w.search.keyboardSelectionActive());
}

TEST(StartLauncherSearchTest, RecommendedHoldsAtMostSixRecents)
{
    SearchWorld w(10);
    w.world.configure([](vantrel::core::VantrelConfig& config) {
        // Seven entries, one over the limit: the first six are kept in their order and app006
        // falls out.
        config.launcher.recent = {"app000", "app001", "app002", "app003", "app004", "app005", "app006"};
    });
    EXPECT_EQ(LauncherWorld::ids(w.search.recommendedApps()),
              (std::vector<std::string>{"app000", "app001", "app002", "app003", "app004", "app005"}));
}

TEST(StartLauncherPinningTest, DraggingAPinOntoAnotherMovesItBeforeIt)
{
    struct Case {
        std::string dragged;
        std::string target;
        std::vector<std::string> expected;
    };
    // The pin is taken out first and then put in front of its target. For app000 onto app002 that
    // leaves 001, 002, 003 and gives 001, 000, 002, 003. Dropping a pin on itself changes nothing.
    const std::vector<Case> cases{
        {"app000", "app002", {"app001", "app000", "app002", "app003"}},
        {"app003", "app001", {"app000", "app003", "app001", "app002"}},
        {"app001", "app001", {"app000", "app001", "app002", "app003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged + " onto " + c.target);
        SearchWorld w(6, {"app000", "app001", "app002", "app003"});
        StartLauncherPinnedDrag drag(w.world.items());
        // begin() remembers the pin and returns the text that travels with the drag; enter() moves
        // the pin only if it is handed that same text.
        const std::string payload = drag.begin(c.dragged);
        drag.enter(c.target, payload);
        // The order was already written by enter(); the drop ends the drag and forgets the pin.
        drag.dropped();
        EXPECT_FALSE(drag.draggedPinnedID().has_value());
        EXPECT_EQ(w.world.model->config.get().launcher.pinned, c.expected);
    }
}

TEST(StartLauncherPinningTest, ADragWritesTheOrderOncePerTileItEntersNotOnEveryMotion)
{
    SearchWorld w(6, {"app000", "app001", "app002", "app003"});
    int writes = 0;
    // Counts each write to the configuration, so a repeated write of an unchanged order would show
    // up too.
    const auto counting = w.world.model->config.subscribe([&](const auto&) { ++writes; });
    StartLauncherPinnedDrag drag(w.world.items());
    const std::string payload = drag.begin("app000");
    for (int motion = 0; motion < 10; ++motion)
        drag.enter("app002", payload);
    // The first motion gave 001, 000, 002, 003; the other nine found the pin in its place and
    // wrote nothing.
    EXPECT_EQ(writes, 1);
    // The grid redrew with the pin before its target: the pointer is over
    // the dragged tile, then over the target again, where it already is.
    drag.enter("app000", payload);
    // app000 already stands directly before app002, so entering that tile again must not write.
    // Otherwise the redrawn grid and the pointer could keep triggering each other.
    drag.enter("app002", payload);
    EXPECT_EQ(writes, 1);
    // A new target makes the second write, giving 001, 002, 000, 003; the repeated entry adds
    // none.
    drag.enter("app003", payload);
    drag.enter("app003", payload);
    EXPECT_EQ(writes, 2);
    drag.dropped();
    EXPECT_EQ(w.world.model->config.get().launcher.pinned,
              (std::vector<std::string>{"app001", "app002", "app000", "app003"}));
}

TEST(StartLauncherPinningTest, AStaleOrForeignDragNeverReordersThePins)
{
    SearchWorld w(6, {"app000", "app001", "app002", "app003"});
    StartLauncherPinnedDrag drag(w.world.items());
    // A drag out to empty space ends there and keeps its pin as the dragged
    // one until a drop on a pinned tile.
    drag.begin("app000");
    EXPECT_EQ(drag.draggedPinnedID(), std::optional<std::string>("app000"));
    // Text from another program enters a pinned tile.
    drag.enter("app002", std::nullopt);
    // A drag of ours whose payload is not the pin being dragged.
    drag.begin("app001");
    // The latest begin() made app001 the dragged pin, so the payload of the earlier drag no longer
    // matches and is refused.
    drag.enter("app003", std::string("app000"));
    EXPECT_EQ(w.world.model->config.get().launcher.pinned,
              (std::vector<std::string>{"app000", "app001", "app002", "app003"}));
}

TEST(StartLauncherPinningTest, TheMenuPinsOrUnpinsEveryOccurrence)
{
    // app001 is pinned twice on purpose: unpinning must remove both entries, or the tile would
    // still be there.
    SearchWorld w(6, {"app001", "app002", "app001"});
    const LauncherAppRecord pinned = *w.world.items().launcherApp("app001");
    // Title, symbol and effect are chosen from the pins as they are at this moment.
    StartLauncherPinAction action = startLauncherPinAction(*w.world.model, w.world.items(), pinned);
    EXPECT_EQ(action.title, "Unpin from Start");
    EXPECT_EQ(action.symbolName, "pin.slash");
    action.perform();
    EXPECT_EQ(w.world.model->config.get().launcher.pinned, std::vector<std::string>{"app002"});

    // Made anew because the pins have changed since; the earlier action still carries the title
    // for unpinning.
    action = startLauncherPinAction(*w.world.model, w.world.items(), pinned);
    EXPECT_EQ(action.title, "Pin to Start");
    EXPECT_EQ(action.symbolName, "pin");
    action.perform();
    // Pinning adds the application once at the end, not at the places it held before.
    EXPECT_EQ(w.world.model->config.get().launcher.pinned, (std::vector<std::string>{"app002", "app001"}));
}

TEST(LauncherUserNameTest, TheFullNameUpToTheFirstCommaElseTheLoginName)
{
    EXPECT_EQ(launcherUserName("ada", "Ada Lovelace,Room 1,555,"), "Ada Lovelace");
    EXPECT_EQ(launcherUserName("ada", "Ada Lovelace"), "Ada Lovelace");
    // Nothing stands before the first comma, so the full name counts as missing and the login name
    // is used.
    EXPECT_EQ(launcherUserName("ada", ",Room 1"), "ada");
    EXPECT_EQ(launcherUserName("ada", ""), "ada");
    // Only its presence is checked, since the name depends on the account running the tests.
    EXPECT_TRUE(currentLauncherUserName().has_value());
}

} // namespace
} // namespace tervalin::app
