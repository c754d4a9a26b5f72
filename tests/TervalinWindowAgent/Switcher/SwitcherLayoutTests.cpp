// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/SwitcherLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::DoubleEq;
using ::testing::ElementsAre;
using vantrel::core::AltTabThumbnailQuality;
using vantrel::core::Size;

// Reduces each row of card indices to its length, so a case can state its wrapping as a short list
// such as {3, 3, 1}.
std::vector<std::size_t> rowSizes(const SwitcherArrangement& arrangement)
{
    std::vector<std::size_t> sizes;
    for (const auto& row : arrangement.rows)
        sizes.push_back(row.size());
    return sizes;
}

// One screen and window count with the layout expected for it. Lengths are in points, and the
// numbers depend on each other: a change to the preview height moves the card width, the wrapping
// and the panel too.
struct LayoutCase {
    const char* name;
    Size screen;
    std::size_t windows;
    double previewHeight;
    // Preview plus switcherCardMargin: a 210-point preview at 16:10 is 336 wide and its card 348.
    double cardWidth;
    double spacing;
    // Number of cards in each row, top to bottom; only the last row may be short, since all cards
    // of a case are equally wide.
    std::vector<std::size_t> rows;
    // Cards and gaps plus 44 points each way. Three 348-point cards with two gaps of 12 take 1068,
    // which gives a panel 1112 wide.
    Size panel;
};

class SwitcherLayoutOnAScreen : public ::testing::TestWithParam<LayoutCase> {};

// Windows whose shape no image tells yet, so all are drawn at 16:10.
TEST_P(SwitcherLayoutOnAScreen, WrapsCardsIntoRowsAndShrinksThemUntilTheyFit)
{
    const auto& c = GetParam();
    // One aspect ratio per window; the count of ratios is also the count of cards.
    const auto arrangement = makeSwitcherLayout(c.screen, std::vector<double>(c.windows, 1.6), false);
    EXPECT_EQ(arrangement.layout.previewHeight, c.previewHeight);
    // A card is 36 points higher than its preview, whatever size the preview shrinks to.
    EXPECT_EQ(arrangement.layout.cardHeight, c.previewHeight + 36);
    EXPECT_EQ(arrangement.layout.spacing, c.spacing);
    // Stops the case on a wrong count, because front() below needs at least one width.
    ASSERT_EQ(arrangement.previewWidths.size(), c.windows);
    EXPECT_EQ(arrangement.previewWidths.front() + switcherCardMargin, c.cardWidth);
    EXPECT_EQ(rowSizes(arrangement), c.rows);
    EXPECT_EQ(arrangement.layout.panelSize, c.panel);
}

// The cases pair one, a few and many windows with each screen, so that both the preferred size and
// the smallest one, 84 points high, are reached. With seven windows on the large screen, four
// 492-point cards and three gaps take 2004 of the 2311.2 points; a fifth card would need 2508 and
// starts the second row.
INSTANTIATE_TEST_SUITE_P(
    Screens, SwitcherLayoutOnAScreen,
    ::testing::Values(
        // 1280 x 800: at most 1177.6 x 688, rows 1133.6 wide, 644 high.
        LayoutCase{"SmallScreenOneWindow", {1280, 800}, 1, 192, 319, 12, {1}, {363, 272}},
        // Three rows of 228 are 708 high: three shrink passes (174, 171,
        // 170) until they fit.
        LayoutCase{"SmallScreenSevenWindows", {1280, 800}, 7, 170, 284, 12, {3, 3, 1}, {920, 686}},
        // Even the smallest cards need 8 rows of 120: the panel stops at
        // its largest height.
        LayoutCase{"SmallScreenFiftyWindows",
                   {1280, 800},
                   50,
                   84,
                   146,
                   10,
                   {7, 7, 7, 7, 7, 7, 7, 1},
                   {1126, 688}},
        // 2560 x 1400: previews at most 300 high, rows 2311.2 wide.
        LayoutCase{"LargeScreenOneWindow", {2560, 1400}, 1, 300, 492, 12, {1}, {536, 380}},
        LayoutCase{"LargeScreenSevenWindows", {2560, 1400}, 7, 300, 492, 12, {4, 3}, {2048, 728}},
        LayoutCase{"LargeScreenFiftyWindows", {2560, 1400}, 50, 84, 146, 10, {14, 14, 14, 8}, {2218, 554}},
        // A laptop screen without its menu bar.
        LayoutCase{"FiveWindowsOnALaptop", {1440, 875}, 5, 210, 348, 12, {3, 2}, {1112, 548}},
        LayoutCase{"TwentyWindowsOnALaptop", {1440, 875}, 20, 84, 146, 10, {8, 8, 4}, {1282, 424}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(SwitcherLayout, KeepsEveryPreviewBetweenItsNarrowestAndWidest)
{
    // At a preview height of 210, ratio 1.0 gives 210 points. Ratio 4.0 would give 840 and is held
    // at 441, which is 2.1 times the height; ratio 0.2 would give 42 and is raised to 115.5, which
    // is 0.55 times the height.
    const auto arrangement = makeSwitcherLayout({1440, 875}, {1.0, 4.0, 0.2}, false);
    EXPECT_THAT(arrangement.previewWidths, ElementsAre(DoubleEq(210), DoubleEq(441), DoubleEq(115.5)));
    EXPECT_DOUBLE_EQ(arrangement.layout.minPreviewWidth, 115.5);
    EXPECT_DOUBLE_EQ(arrangement.layout.maxPreviewWidth, 441);
}

TEST(SwitcherLayout, ReservesRoomForTheNoticeWhenOnlyApplicationsAreListed)
{
    const auto plain = makeSwitcherLayout({1440, 875}, std::vector<double>(5, 1.6), false);
    const auto noticed = makeSwitcherLayout({1440, 875}, std::vector<double>(5, 1.6), true);
    // The notice takes 60 points of height above what the same five cards need; wrapping and width
    // stay as they were.
    EXPECT_EQ(noticed.layout.panelSize.height, plain.layout.panelSize.height + 60);
    EXPECT_EQ(noticed.layout.panelSize.width, plain.layout.panelSize.width);
}

TEST(SwitcherLayout, WithoutWindowsThereAreNoRows)
{
    const auto arrangement = makeSwitcherLayout({1440, 875}, {}, false);
    EXPECT_TRUE(arrangement.rows.empty());
    // With no cards, only the 44 points that surround them remain in each direction.
    EXPECT_EQ(arrangement.layout.panelSize, (Size{44, 44}));
}

TEST(SwitcherRows, FillEachRowUpToItsWidthAndLetAnOversizedCardStandAlone)
{
    // Rows hold indices into the widths. 40 + 20 + 40 fills 100 exactly and still fits; the third
    // card would need 160.
    EXPECT_THAT(packRows({40, 40, 40}, 100, 20), ElementsAre(ElementsAre(0, 1), ElementsAre(2)));
    // The 500-point card exceeds the limit by itself, yet gets a row instead of being dropped, and
    // the card after it starts afresh.
    EXPECT_THAT(packRows({50, 500, 50}, 100, 10), ElementsAre(ElementsAre(0), ElementsAre(1), ElementsAre(2)));
    EXPECT_TRUE(packRows({}, 100, 10).empty());
}

TEST(SwitcherThumbnails, AreAskedForAtTwiceThePreviewScaledByTheQuality)
{
    // Balanced is exactly twice the preview. High multiplies that by 1.45 (672 becomes 974.4) and
    // low by 0.7 (470.4).
    EXPECT_EQ(switcherThumbnailSize(336, 210, AltTabThumbnailQuality::balanced), (Size{672, 420}));
    const auto high = switcherThumbnailSize(336, 210, AltTabThumbnailQuality::high);
    EXPECT_DOUBLE_EQ(high.width, 974.4);
    EXPECT_DOUBLE_EQ(high.height, 609);
    const auto low = switcherThumbnailSize(336, 210, AltTabThumbnailQuality::low);
    EXPECT_DOUBLE_EQ(low.width, 470.4);
    EXPECT_DOUBLE_EQ(low.height, 294);
    // The 60-point preview counts as 80 before doubling, hence 160 instead of 120.
    EXPECT_EQ(switcherThumbnailSize(60, 84, AltTabThumbnailQuality::balanced).width, 160) << "never below 80 points";
}

} // namespace
} // namespace tervalin::window_agent
