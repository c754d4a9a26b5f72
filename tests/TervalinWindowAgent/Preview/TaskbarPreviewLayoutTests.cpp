// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/TaskbarPreviewLayout.h"
#include "TervalinWindowAgent/Preview/TaskbarPreviewResolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::Size;
using vantrel::core::TaskbarPosition;
using vantrel::core::TaskbarPreviewRequest;
using vantrel::core::VantrelWindowRecord;

// Checks the two steps that turn a taskbar request into a preview: resolving the windows it names
// against a fresh inventory, and laying the survivors out as cards. The layout tests pin card
// widths, panel size, the card cap, the choice of cards and the signature. The resolution tests
// share three window records and pass a predicate that says whether a window missing from the
// inventory is still open. Both steps are called directly on plain values, without a desktop or a
// clock.
struct CardWidthCase {
    const char* name;
    std::optional<Size> image;
    double width;
};

class PreviewCardWidth : public ::testing::TestWithParam<CardWidthCase> {};

TEST_P(PreviewCardWidth, FollowsTheThumbnailsShapeWithinItsBounds)
{
    // The widths are compared exactly, so the expected values are the rounded ones.
    EXPECT_EQ(TaskbarPreviewLayout::cardWidth(GetParam().image), GetParam().width);
}

// The middle cases fit a picture scaled to 118 points high plus 16 points around it: 1600 x 900
// gives 209.8, rounded to 210, so 226, and 60 x 118 gives 76. A 1:4 portrait would come to about
// 46 and is held at 75, while 4000 x 300 is held at 264. A picture one pixel high gets the 205 of
// a card without one, not the widest card.
INSTANTIATE_TEST_SUITE_P(Shapes, PreviewCardWidth,
                         ::testing::Values(CardWidthCase{"NoThumbnail", std::nullopt, 205},
                                           CardWidthCase{"SixteenByNine", Size{1600, 900}, 226},
                                           CardWidthCase{"PortraitOneByFour", Size{100, 400}, 75},
                                           CardWidthCase{"VeryWide", Size{4000, 300}, 264},
                                           CardWidthCase{"OnePixelHigh", Size{300, 1}, 205},
                                           CardWidthCase{"JustAboveTheNarrowest", Size{60, 118}, 76}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST(TaskbarPreviewLayout, PanelAndCardCapFollowTheDisplaysWidth)
{
    // The panel is its cards, 10 points between neighbours and 24 around them: 205 + 10 + 205 + 24
    // = 444, and 226 + 24 = 250 for one card, which has no gap.
    EXPECT_EQ(TaskbarPreviewLayout::panelSize({205, 205}), (Size{444, 182}));
    EXPECT_EQ(TaskbarPreviewLayout::panelSize({226}), (Size{250, 182}));
    EXPECT_EQ(TaskbarPreviewLayout::cardCap(1440), 5u) << "(1440 - 30) / 274";
    // (200 - 30) / 274 is below one, and a width of 0 even makes it negative, yet one card is
    // still allowed. At the other end 5000 points would take 18 cards, and the cap stops at 6.
    EXPECT_EQ(TaskbarPreviewLayout::cardCap(200), 1u);
    EXPECT_EQ(TaskbarPreviewLayout::cardCap(0), 1u);
    EXPECT_EQ(TaskbarPreviewLayout::cardCap(5000), 6u);
}

// Numbers run from 1 to count in order, so an expected list of numbers also shows which positions
// were kept.
std::vector<VantrelWindowRecord> windowsNumbered(std::uint32_t count)
{
    std::vector<VantrelWindowRecord> windows;
    for (std::uint32_t number = 1; number <= count; ++number)
        windows.push_back({.windowID = number, .processID = 7, .bundleID = std::nullopt, .appName = "Editor",
                           .title = "w" + std::to_string(number)});
    return windows;
}

std::vector<std::uint32_t> numbers(const std::vector<VantrelWindowRecord>& windows)
{
    std::vector<std::uint32_t> result;
    for (const auto& window : windows)
        result.push_back(window.windowID);
    return result;
}

TEST(TaskbarPreviewLayout, AHoveredWindowBeyondTheCapTakesTheFirstCardsPlace)
{
    // Window 8 lies past the sixth card, so it replaces window 1 and the others keep their places.
    // Window 3 is already among the first five, so the order is left alone.
    EXPECT_THAT(numbers(TaskbarPreviewLayout::cards(windowsNumbered(10), 8, 6)), ElementsAre(8, 2, 3, 4, 5, 6));
    EXPECT_THAT(numbers(TaskbarPreviewLayout::cards(windowsNumbered(10), 3, 5)), ElementsAre(1, 2, 3, 4, 5));
    // Window 8 is not in the group of three, so no card is made for it, but its number still leads
    // the list in the signature.
    EXPECT_EQ(TaskbarPreviewLayout::signature("2", TaskbarPosition::left, 8,
                                              TaskbarPreviewLayout::cards(windowsNumbered(3), 8, 6)),
              "2:left:8,1,2,3")
        << "the hovered window first, even when it has no card";
}

// The editor's "notes" (7) and "draft" (9), and a browser window (11).
class PreviewResolution : public ::testing::Test {
protected:
    VantrelWindowRecord notes{
        .windowID = 7, .processID = 70, .bundleID = std::nullopt, .appName = "Editor", .title = "notes"};
    VantrelWindowRecord draft{
        .windowID = 9, .processID = 70, .bundleID = std::nullopt, .appName = "Editor", .title = "draft"};
    VantrelWindowRecord page{
        .windowID = 11, .processID = 80, .bundleID = std::nullopt, .appName = "Browser", .title = "page"};

    // Every window the inventory leaves out has closed.
    static bool closed(const VantrelWindowRecord&) { return false; }
};

TEST_F(PreviewResolution, AnEmptyGroupIsTheHoveredWindowAlone)
{
    // The inventory also holds the other editor window, and it must not be pulled in just because
    // it belongs to the same application.
    const auto resolved = resolveTaskbarPreview(TaskbarPreviewRequest(notes, std::vector<VantrelWindowRecord>{}),
                                                {page, notes, draft}, closed);
    EXPECT_EQ(resolved, (ResolvedTaskbarPreview{7, {notes}}));
}

TEST_F(PreviewResolution, AWindowReopenedUnderAnotherNumberStandsInAndTwoEntriesForOneWindowShowOnce)
{
    // Apart from its number the copy equals "notes", which is what lets it stand in for the window
    // that went.
    VantrelWindowRecord reopened = notes;
    reopened.windowID = 21;
    const auto resolved = resolveTaskbarPreview(TaskbarPreviewRequest(notes, std::vector{notes, draft, draft}),
                                                {page, draft, reopened}, closed);
    // The cards follow the order of the request, not of the inventory, which lists "draft" first.
    // The hovered number stays 7 as sent, although the card now carries 21.
    EXPECT_EQ(resolved, (ResolvedTaskbarPreview{7, {reopened, draft}}));
}

TEST_F(PreviewResolution, AClosedWindowGetsNoCardNorDoesAnotherApplicationsWindowUnderItsNumber)
{
    // "draft" closed while the request waited; the browser's new window
    // took its number.
    VantrelWindowRecord newcomer = page;
    // Number 9 is in the inventory again but with process 80 instead of 70, so a match on the
    // number alone would show the browser's window.
    newcomer.windowID = draft.windowID;
    EXPECT_EQ(resolveTaskbarPreview(TaskbarPreviewRequest(draft, std::vector{notes, draft}), {page, notes, newcomer},
                                    closed),
              (ResolvedTaskbarPreview{9, {notes}}));
    EXPECT_EQ(resolveTaskbarPreview(TaskbarPreviewRequest(draft), {page, notes, newcomer}, closed),
              (ResolvedTaskbarPreview{9, {}}))
        << "nothing to show";
}

TEST_F(PreviewResolution, AHoveredWindowTheInventoryLeftOutIsShownAsSentOnlyWhileItIsOpen)
{
    // Records the arguments of the predicate, to prove which window it was asked about and that it
    // was asked once.
    std::vector<VantrelWindowRecord> asked;
    auto open = [&](const VantrelWindowRecord& record) {
        asked.push_back(record);
        return true;
    };
    EXPECT_EQ(resolveTaskbarPreview(TaskbarPreviewRequest(draft, std::vector{draft}), {page, notes}, open),
              (ResolvedTaskbarPreview{9, {draft}}));
    EXPECT_EQ(asked, std::vector{draft}) << "asked of the hovered record as sent";
    // Only when no window of the group is found.
    EXPECT_EQ(resolveTaskbarPreview(TaskbarPreviewRequest(draft, std::vector{notes, draft}), {page, notes}, open),
              (ResolvedTaskbarPreview{9, {notes}}));
}

} // namespace
} // namespace tervalin::window_agent
