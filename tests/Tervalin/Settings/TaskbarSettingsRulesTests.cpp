// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/AltTabPanelRules.h"
#include "Tervalin/Settings/TaskbarListRowTexts.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tervalin::settings {
namespace {

using vantrel::core::AltTabOrder;
using vantrel::core::AltTabStyle;
using vantrel::core::TaskbarClickBehavior;
using vantrel::core::TaskbarTint;
using vantrel::core::VantrelWindowRecord;

// Builds a record with just the fields these tests read. The process id is 100 plus the window id,
// so window 3 without a bundle id can be recognised later as "pid-103".
VantrelWindowRecord window(std::uint32_t id, std::optional<std::string> bundleID, std::string appName,
                           std::string title = "", bool minimized = false, bool frontmost = false)
{
    VantrelWindowRecord record;
    record.windowID = id;
    record.processID = static_cast<std::int32_t>(100 + id);
    record.bundleID = std::move(bundleID);
    record.appName = std::move(appName);
    record.title = std::move(title);
    record.isMinimized = minimized;
    record.isFrontmost = frontmost;
    return record;
}

TEST(TaskbarSettingsRulesTest, TheGapSliderStoresWholePointsWithinItsRange)
{
    // Halves round away from zero, so 2.5 gives 3 and not the even 2. The result stays within 0 to
    // 32: -0.5 ends at 0, 32.6 and infinity at 32. Not-a-number needs its own answer, 0, because
    // it compares false with both bounds and has no integer value.
    const std::vector<std::pair<double, std::int64_t>> cases{
        {0, 0},      {0.49, 0},  {0.5, 1},   {1.5, 2},  {2.5, 3},   {15.4999, 15}, {16, 16},
        {31.5, 32},  {32, 32},   {32.6, 32}, {400, 32}, {-0.4, 0},  {-0.5, 0},     {-7, 0},
        {std::numeric_limits<double>::infinity(), 32}, {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0}};
    for (const auto& [position, stored] : cases)
        EXPECT_EQ(snapGapFromSlider(position), stored) << position;
}

TEST(TaskbarSettingsRulesTest, TheStrengthIsClampedWhenStoredAndShownInRoundedPercent)
{
    // Values within 0 to 1 are stored as they are; rounding happens only in the text below.
    EXPECT_EQ(tintStrengthFromSlider(0.05), 0.05);
    EXPECT_EQ(tintStrengthFromSlider(0.9), 0.9);
    EXPECT_EQ(tintStrengthFromSlider(-0.2), 0.0);
    EXPECT_EQ(tintStrengthFromSlider(1.4), 1.0);
    EXPECT_EQ(tintStrengthFromSlider(std::nan("")), 0.0);

    // 0.125 is 12.5 percent and rounds up to 13. Just above zero, 0.005 already shows 1% while
    // 0.004 shows 0%.
    const std::vector<std::pair<double, std::string>> texts{
        {0.55, "55%"}, {0.125, "13%"}, {1.0, "100%"}, {0.0, "0%"}, {0.005, "1%"}, {0.004, "0%"}, {0.45, "45%"}};
    for (const auto& [strength, text] : texts)
        EXPECT_EQ(tintStrengthPercentText(strength), text) << strength;
}

// Three behaviours share one two-way switch, so the way back loses a distinction: minimizeAll
// shows as on, but switching off and on again stores minimizeFocused.
TEST(TaskbarSettingsRulesTest, TheClickSwitchIsOnUnlessRaisingAndStoresFocusedWhenTurnedOn)
{
    EXPECT_TRUE(clickActiveWindowMinimizes(TaskbarClickBehavior::minimizeFocused));
    EXPECT_TRUE(clickActiveWindowMinimizes(TaskbarClickBehavior::minimizeAll));
    EXPECT_FALSE(clickActiveWindowMinimizes(TaskbarClickBehavior::raiseOnly));
    EXPECT_EQ(clickBehaviorForSwitch(true), TaskbarClickBehavior::minimizeFocused);
    EXPECT_EQ(clickBehaviorForSwitch(false), TaskbarClickBehavior::raiseOnly);
}

// Glass needs no colour, so its row is hidden. Color shows one colour and gradient two, with a
// title to match.
TEST(TaskbarSettingsRulesTest, TheTintRowFollowsTheTint)
{
    EXPECT_FALSE(tintColorRow(TaskbarTint::glass).shown);
    const TintColorRow color = tintColorRow(TaskbarTint::color);
    EXPECT_TRUE(color.shown);
    EXPECT_EQ(color.title, "Glass color");
    EXPECT_FALSE(color.showsSecondColor);
    const TintColorRow gradient = tintColorRow(TaskbarTint::gradient);
    EXPECT_EQ(gradient.title, "Gradient colors");
    EXPECT_EQ(gradient.subtitle, "Left and right ends of the horizontal gradient.");
    EXPECT_TRUE(gradient.showsSecondColor);
}

TEST(TaskbarSettingsRulesTest, UnpinningRemovesEveryCopyAndKeepsTheRestInOrder)
{
    // The list may hold the same id twice. Removing only the first "a" would leave the app pinned.
    EXPECT_EQ(removingPin({"a", "b", "a", "c"}, "a"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(removingPin({"a", "b"}, "z"), (std::vector<std::string>{"a", "b"}));
    // Pins are stored by id, so a window without one is offered neither pinning nor unpinning.
    EXPECT_EQ(pinMenuEntry(std::nullopt, {"a"}), PinMenuEntry::none);
    EXPECT_EQ(pinMenuEntry(std::string("a"), {"b", "a"}), PinMenuEntry::unpin);
    EXPECT_EQ(pinMenuEntry(std::string("c"), {"b", "a"}), PinMenuEntry::pin);
}

// The switcher rows apply to the custom style alone; the other two styles disable them.
TEST(TaskbarSettingsRulesTest, AltTabDetailRowsFollowOnlyTheStyle)
{
    EXPECT_TRUE(altTabSwitcherRowsEnabled(AltTabStyle::custom));
    EXPECT_FALSE(altTabSwitcherRowsEnabled(AltTabStyle::missionControl));
    EXPECT_FALSE(altTabSwitcherRowsEnabled(AltTabStyle::appExpose));
    EXPECT_EQ(altTabOrderSegments.size(), 2u);
    EXPECT_EQ(altTabOrderSegments[1].label, "Position");
    // The index must point at the segment that carries the value, here the one labelled "Position"
    // above.
    EXPECT_EQ(segmentIndex(altTabOrderSegments, AltTabOrder::positional), 1);
}

TEST(TaskbarSettingsRulesTest, GroupRowsCountWithOneTextAndShowMinimizedOnlyWhenAllAre)
{
    struct Case {
        std::vector<VantrelWindowRecord> windows;
        std::string countLine;
        bool minimized;
        std::string_view symbol;
    };
    // The count line does not change for one window: "1 windows" is the expected text. An empty
    // group must not count as minimized, although "all of none" would be true. In the last case
    // one window is frontmost, and that alone changes the symbol for the whole group.
    const std::vector<Case> cases{
        {{}, "0 windows", false, "rectangle.stack"},
        {{window(1, "a", "A", "", true)}, "1 windows", true, "rectangle.stack"},
        {{window(1, "a", "A", "", true), window(2, "a", "A")}, "2 windows", false, "rectangle.stack"},
        {{window(1, "a", "A", "", true), window(2, "a", "A", "", true, true)}, "2 windows", true,
         "largecircle.fill.circle"},
    };
    for (const Case& c : cases) {
        // The group is named "Alpha" and its windows "A", so the name check shows that the text
        // comes from the group.
        const GroupRowTexts texts = groupRowTexts({"a", "a", "Alpha", c.windows});
        EXPECT_EQ(texts.countLine, c.countLine);
        EXPECT_EQ(texts.count, std::to_string(c.windows.size()));
        EXPECT_EQ(texts.showsMinimized, c.minimized) << c.countLine;
        EXPECT_EQ(texts.symbol, c.symbol);
        EXPECT_EQ(texts.name, "Alpha");
    }
}

// Under a group the app name is already known, so the title leads. A row of its own starts with
// the app name and puts the title second.
TEST(TaskbarSettingsRulesTest, NestedWindowRowsLeadWithTheTitle)
{
    // This window is both minimized and frontmost: the symbol follows frontmost, and the minimized
    // mark is shown beside it.
    const VantrelWindowRecord record = window(7, "org.x", "XTerm", "shell", true, true);
    const WindowRowTexts nested = windowRowTexts(record, true);
    EXPECT_EQ(nested.firstLine, "shell");
    EXPECT_EQ(nested.secondLine, "XTerm");
    EXPECT_EQ(nested.symbol, "largecircle.fill.circle");
    EXPECT_TRUE(nested.showsMinimized);
    const WindowRowTexts top = windowRowTexts(window(8, std::nullopt, "Logo", "xlogo"), false);
    EXPECT_EQ(top.firstLine, "Logo");
    EXPECT_EQ(top.secondLine, "xlogo");
    EXPECT_EQ(top.symbol, "macwindow");
    EXPECT_FALSE(top.showsMinimized);
}

// The live list shows the taskbar's own groups; they must come in the
// settings' order: pins first in pin order, then by name, then by id.
TEST(TaskbarSettingsRulesTest, TheTaskbarsGroupsComeInTheSettingsOrder)
{
    // The names are chosen to separate the sorting rules. "Same" and "same" tie when case is
    // ignored, "Éclair" would come after "zeta" in byte order, and windows 2 and 7 share one id.
    const std::vector<VantrelWindowRecord> windows{
        window(1, "z.unpinned", "zeta"),  window(2, "b.pinned", "Beta"),  window(3, std::nullopt, "alpha"),
        window(4, "a.pinned", "Omega"),   window(5, "y.same", "Same"),    window(6, "x.same", "same"),
        window(7, "b.pinned", "Beta"),    window(8, "e.accent", "Éclair"), window(9, "d.plain", "Delta")};
    // The pin list holds an id without windows and a repeated one. Neither may add a group: "gone"
    // has nothing to show, and "a.pinned" keeps its first place.
    const auto groups = app::groupTaskbarWindows(windows, {"a.pinned", "gone", "b.pinned", "a.pinned"});
    std::vector<std::string> ids;
    for (const auto& group : groups)
        ids.push_back(group.id);
    // After the two pins the names run alpha, Delta, Éclair, Same, zeta, with case and accent
    // ignored. The tie is settled by id, x.same before y.same.
    EXPECT_EQ(ids, (std::vector<std::string>{"a.pinned", "b.pinned", "pid-103", "d.plain", "e.accent", "x.same",
                                             "y.same", "z.unpinned"}));
    // Windows 2 and 7 were apart in the input and must meet in the one "b.pinned" group.
    EXPECT_EQ(groups[1].windows.size(), 2u);
}

} // namespace
} // namespace tervalin::settings
