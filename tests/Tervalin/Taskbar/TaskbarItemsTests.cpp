// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarItems.h"

#include "Support/TaskbarWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::describe;
using testing::windowRecord;
using vantrel::core::VantrelWindowRecord;

// Checks how reported windows, pins and the user's saved order become the row of taskbar buttons.
// A table runs each case through the whole chain: pins without windows and groups of windows are
// built apart, then merged by the saved order and compared as text. The remaining tests cover the
// parts around it: which window stands for a group, the keys that orders and views go by, and the
// moving of a key within an order.
const std::string finder = "com.apple.finder";

// One row of the grouping table: the windows the agent reports, the pins and
// the user's order, with the installed pins; the strip that results.
struct GroupingCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // A window without a bundle identifier is grouped under its process, as pid-4242 is for
    // process 4242.
    std::vector<VantrelWindowRecord> windows;
    std::vector<std::string> pinned;
    std::vector<std::string> order;
    // Consulted for pins that have no window. A pin with a window gets its group even if it is not
    // listed here.
    std::vector<std::string> installed;
    // A pin without windows reads as pinned:key, a group as group:key with its window numbers in
    // brackets.
    std::vector<std::string> items;
};

class TaskbarGroupingTest : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(TaskbarGroupingTest, GroupsPinsAndOrdersTheStrip)
{
    const GroupingCase& c = GetParam();
    auto isInstalled = [&](const std::string& id) {
        return std::find(c.installed.begin(), c.installed.end(), id) != c.installed.end();
    };
    // An application is either a pin or a group in the result, not both: once Finder has window 7
    // it leaves the pins and comes back as group:com.apple.finder[7]. Ordering runs last, over
    // both kinds together, so the saved order can put a group ahead of a pin.
    const auto items = orderTaskbarItems(taskbarPinsWithoutWindows(c.windows, c.pinned, isInstalled),
                                         groupTaskbarWindows(c.windows, c.pinned), c.order);
    EXPECT_THAT(describe(items), ElementsAreArray(c.items));
}

// In the third row Z and Y lead because they are pinned, in pin order, though Yak sorts before
// Zed. Alpha then precedes beta whatever the case, and the tie between Same and same is settled by
// identifier, a.same first. In the fifth row the removed application's key yields no button, Mail
// counts at the first of its two places, and New, absent from the order, goes last.
INSTANTIATE_TEST_SUITE_P(
    Strips, TaskbarGroupingTest,
    ::testing::Values(
        GroupingCase{"TwoWindowsOfOneApplicationAndOneWithoutBundleIdentifier",
                     {windowRecord(1, 10, "org.example.Mail", "Mail"), windowRecord(2, 4242, std::nullopt, "tool"),
                      windowRecord(3, 10, "org.example.Mail", "Mail")},
                     {},
                     {},
                     {},
                     {"group:org.example.Mail[1,3]", "group:pid-4242[2]"}},
        GroupingCase{"APinWithoutWindowsLeadsAndARunningPinLeadsTheGroups",
                     {windowRecord(1, 10, "org.example.Alpha", "Alpha"), windowRecord(2, 11, "org.example.Mail", "Mail")},
                     {finder, "org.example.Mail"},
                     {},
                     {finder, "org.example.Mail"},
                     {"pinned:com.apple.finder", "group:org.example.Mail[2]", "group:org.example.Alpha[1]"}},
        GroupingCase{"PinsLeadInPinOrderThenNamesIgnoringCaseThenIds",
                     {windowRecord(1, 10, "org.example.beta", "beta"), windowRecord(2, 11, "org.example.Alpha", "Alpha"),
                      windowRecord(3, 12, "org.example.Z", "Zed"), windowRecord(4, 13, "org.example.Y", "Yak"),
                      windowRecord(5, 14, "b.same", "Same"), windowRecord(6, 15, "a.same", "same")},
                     {"org.example.Z", "org.example.Y"},
                     {},
                     {},
                     {"group:org.example.Z[3]", "group:org.example.Y[4]", "group:org.example.Alpha[2]",
                      "group:org.example.beta[1]", "group:a.same[6]", "group:b.same[5]"}},
        GroupingCase{"AnUninstalledPinGetsNoButton",
                     {},
                     {finder, "org.example.Gone"},
                     {},
                     {finder},
                     {"pinned:com.apple.finder"}},
        GroupingCase{"TheUsersOrderFirstWithARemovedApplicationsKeyAndNewcomersAfter",
                     {windowRecord(1, 10, "org.example.Mail", "Mail"), windowRecord(2, 11, "org.example.New", "New"),
                      windowRecord(3, 4242, std::nullopt, "tool")},
                     {finder},
                     {"org.example.Removed", "pid-4242", "org.example.Mail", finder, "org.example.Mail"},
                     {finder},
                     {"group:pid-4242[3]", "group:org.example.Mail[1]", "pinned:com.apple.finder",
                      "group:org.example.New[2]"}},
        GroupingCase{"APinKeepsItsPlaceWhenItsApplicationOpensAWindow",
                     {windowRecord(7, 10, finder, "Finder", "Home"), windowRecord(1, 11, "org.example.Mail", "Mail")},
                     {finder},
                     {"org.example.Mail", finder},
                     {finder},
                     {"group:org.example.Mail[1]", "group:com.apple.finder[7]"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TaskbarWindowGroupTest, ThePrimaryWindowIsTheFirstFrontmostElseTheFirst)
{
    // Windows 2 and 3 are both marked frontmost, so the test also settles which of two wins: the
    // earlier one.
    TaskbarWindowGroup group{"org.example.Mail", "org.example.Mail", "Mail",
                             {windowRecord(1, 10, "org.example.Mail", "Mail"),
                              windowRecord(2, 10, "org.example.Mail", "Mail", "", false, true),
                              windowRecord(3, 10, "org.example.Mail", "Mail", "", false, true)}};
    EXPECT_EQ(group.primaryWindow()->windowID, 2u);
    group.windows[1].isFrontmost = group.windows[2].isFrontmost = false;
    EXPECT_EQ(group.primaryWindow()->windowID, 1u);
    // A group may be empty, so callers must be ready for no primary window.
    group.windows.clear();
    EXPECT_EQ(group.primaryWindow(), std::nullopt);
}

// The bare key is the same for an application as a pin and as a group, which is how it keeps its
// place in the saved order when its first window opens. The prefix tells the two buttons apart as
// views.
TEST(TaskbarItemTest, OrderKeysAreBareWhileViewIdentitiesArePrefixed)
{
    const TaskbarItem pin = TaskbarItem::pinned(finder);
    const TaskbarItem tool = TaskbarItem::forGroup({"pid-4242", std::nullopt, "tool", {}});
    EXPECT_EQ(pin.orderKey(), finder);
    EXPECT_EQ(pin.id(), "pinned:com.apple.finder");
    EXPECT_EQ(tool.orderKey(), "pid-4242");
    EXPECT_EQ(tool.id(), "group:pid-4242");
}

// The key lands on the index the target had before the move. Moving a onto c, at index 2, puts it
// after c; moving it back onto b, at index 0, puts it before b.
TEST(TaskbarOrderMoveTest, TheDraggedKeyTakesTheTargetsPlace)
{
    std::vector<std::string> order{"a", "b", "c"};
    EXPECT_TRUE(moveTaskbarOrderKey(order, "a", "c"));
    EXPECT_THAT(order, ElementsAre("b", "c", "a"));
    EXPECT_TRUE(moveTaskbarOrderKey(order, "a", "b"));
    EXPECT_THAT(order, ElementsAre("a", "b", "c"));

    // A key moved onto itself, an unknown dragged key and an unknown target each report false and
    // leave the order untouched, so a caller can tell that there is nothing to save.
    EXPECT_FALSE(moveTaskbarOrderKey(order, "b", "b"));
    EXPECT_FALSE(moveTaskbarOrderKey(order, "x", "a"));
    EXPECT_FALSE(moveTaskbarOrderKey(order, "a", "x"));
    EXPECT_THAT(order, ElementsAre("a", "b", "c"));
}

} // namespace
} // namespace tervalin::app
