// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's rules: the search, the phone popover's layout and caption, and
// where the panel goes.
#include "Tervalin/Clipboard/ClipboardPanelPlacement.h"
#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/ClipboardSearch.h"
#include "Tervalin/Clipboard/PhoneQRPopoverModel.h"

#include "Platform/Media/QRCode.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Checks the panel's rules as plain functions, with no window, clipboard or clock: which items a
// query keeps, whether a text is shown as a code and under which caption, and where the panel's
// corner goes for a given pointer. Most rules run from a table of named cases through one
// parameterised test, so a new case is usually one more row. The placement tests share two display
// layouts, each paired with the height that turns display space, which counts up from the bottom,
// into desktop coordinates, which count down from the top.
ClipboardItem text(std::string id, std::string content, bool pinned = false)
{
    return ClipboardItem{std::move(id), std::move(content), pinned, {}, nullptr};
}

// The picture is left empty because the search has no text to match in it.
ClipboardItem image(std::string id)
{
    return ClipboardItem{std::move(id), ClipboardImage{}, false, {}, nullptr};
}

// Reduces a result to its ids in list order, so one comparison checks both which items were kept
// and how they are ordered.
std::vector<std::string> ids(const std::vector<ClipboardItem>& list)
{
    std::vector<std::string> result;
    for (const auto& item : list)
        result.push_back(item.id);
    return result;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its table. The same goes for the other case tables below.
struct SearchCase {
    const char* name;
    std::string query;
    std::vector<std::string> expected;
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, keepsTheMatchingItemsInTheirOrder)
{
    // The two spellings of the same word, with and without the accent, are there to show that
    // accents count in a match.
    const std::vector<ClipboardItem> items = {
        text("pinned", "the meeting notes", true), image("picture"), text("sentence", "please call the office today"),
        text("accented", "café au lait"), text("plain", "cafe noir"), text("greek", "ΣΟΦΙΑ"),
    };
    EXPECT_EQ(ids(filteredItems(items, GetParam().query)), GetParam().expected);
}

// Queries are trimmed and matched without regard to case, beyond ASCII too. In "decomposedAccent"
// the bytes CC 81 are the combining acute accent U+0301 after a plain "e"; it must match the
// single-character "é" and not the plain "cafe". The picture is listed only when the trimmed query
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Queries, SearchTest,
    ::testing::Values(
        SearchCase{"empty", "", {"pinned", "picture", "sentence", "accented", "plain", "greek"}},
        SearchCase{"spacesOnly", "   \n\t", {"pinned", "picture", "sentence", "accented", "plain", "greek"}},
        SearchCase{"trimmedCapitals", " OFFICE ", {"sentence"}},
        SearchCase{"pinnedFirst", "the", {"pinned", "sentence"}},
        SearchCase{"accentFindsOnlyAccent", "café", {"accented"}},
        SearchCase{"plainFindsOnlyPlain", "cafe", {"plain"}},
        SearchCase{"decomposedAccent", "cafe\xCC\x81", {"accented"}},
        SearchCase{"nonLatinCase", "σοφια", {"greek"}},
        SearchCase{"nothing", "zebra", {}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A plain TEST does not use the fixture class of the same name; the table's tests run under
// "Queries/SearchTest", so the two do not collide.
TEST(SearchTest, aQueryOfWhiteSpaceOnlyListsEverything)
{
    const std::vector<ClipboardItem> items = {text("1", "a b")};
    // U+00A0, the no-break space, is two bytes in UTF-8 and must be trimmed like the ASCII white
    // space. The next query shows that the space inside "a b" survives the trimming.
    EXPECT_EQ(filteredItems(items, "\u00A0 \t \n").size(), 1u);
    EXPECT_EQ(filteredItems(items, "\u00A0 a b \n").size(), 1u);
}

// A code is drawn for every text the generator takes.
bool drawable(std::string_view text) { return platform::makeQRCode(text).has_value(); }

struct LimitCase {
    const char* name;
    std::string text;
    PhoneQRPopoverModel::Layout expected;
};

// Appends whole pieces, so a character of several bytes is never split: 400 pieces of three bytes
// make 1200 bytes.
std::string repeated(std::string_view piece, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

class QRLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(QRLimitTest, countsUtf8Bytes)
{
    EXPECT_EQ(PhoneQRPopoverModel::layoutFor(GetParam().text, PhoneQRPopoverModel::qrByteLimit, drawable),
              GetParam().expected);
}

using Layout = PhoneQRPopoverModel::Layout;
// The limit is inclusive and counts bytes, not characters: 400 euro signs are exactly 1200 bytes
// and fit, 401 are 1203 and do not. An empty text has nothing to encode and gets the same layout
// as one that is too long.
INSTANTIATE_TEST_SUITE_P(
    Texts, QRLimitTest,
    ::testing::Values(LimitCase{"bytes1200", std::string(1200, 'a'), Layout::code},
                      LimitCase{"bytes1201", std::string(1201, 'a'), Layout::tooLong},
                      // "€" takes three bytes.
                      LimitCase{"threeByte400", repeated("\u20AC", 400), Layout::code},
                      LimitCase{"threeByte401", repeated("\u20AC", 401), Layout::tooLong},
                      LimitCase{"empty", "", Layout::tooLong}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Five bytes are far below the limit, so the refusal alone decides here: a code is shown only if
// the generator can draw it as well.
TEST(QRLimitTest, aTextTheGeneratorRefusesIsTooLong)
{
    EXPECT_EQ(PhoneQRPopoverModel::layoutFor("short", 1200, [](std::string_view) { return false; }),
              Layout::tooLong);
}

TEST(QRCodeTest, holdsTheBytesAsGiven)
{
    const auto code = platform::makeQRCode("\nhttps://example.org/é");
    ASSERT_TRUE(code);
    // The smallest QR code is 21 modules wide. The code is square, so its data holds width × width
    // entries.
    EXPECT_GE(code->width, 21);
    EXPECT_EQ(code->dark.size(), static_cast<std::size_t>(code->width * code->width));
    // The finder pattern's corner is dark.
    EXPECT_TRUE(code->at(0, 0));
}

// The expected caption is a view that owns nothing, so a new case needs text that outlives the
// table.
struct CaptionCase {
    const char* name;
    std::string text;
    std::string_view expected;
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTest, namesALinkOnlyForALink)
{
    EXPECT_EQ(PhoneQRPopoverModel::captionFor(GetParam().text), GetParam().expected);
}

// White space before the link is skipped, but then the text has to begin with the scheme in lower
// case. A link further inside a sentence leaves it a plain text.
INSTANTIATE_TEST_SUITE_P(
    Texts, CaptionTest,
    ::testing::Values(CaptionCase{"https", "https://example.org", clipboard_texts::linkCaption},
                      CaptionCase{"http", "http://example.org", clipboard_texts::linkCaption},
                      CaptionCase{"lineBreakFirst", "\n  https://example.org\n", clipboard_texts::linkCaption},
                      CaptionCase{"capitalScheme", "HTTPS://EXAMPLE.ORG", clipboard_texts::textCaption},
                      CaptionCase{"linkInside", "see https://example.org", clipboard_texts::textCaption},
                      CaptionCase{"plain", "hello", clipboard_texts::textCaption}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One display of 1920 × 1080 with a 40-point taskbar at the bottom, and a
// second one of 1280 × 1024 to its right whose top lines up with it.
const std::vector<platform::DisplayScreen> twoDisplays = {
    {1, {0, 0, 1920, 1080}, {0, 40, 1920, 1040}, 1},
    {2, {1920, 56, 1280, 1024}, {1920, 56, 1280, 1024}, 1},
};
// The height of the desktop, from which a vertical position is subtracted to turn it over. The
// first display's visible frame runs from 40 to 1080 in display space, hence from 0 to 1040 on the
// desktop; the second runs from 56 to 1080, hence from 0 to 1024.
const platform::DesktopSpace twoDisplaysSpace{1080};

// A primary display of 2560 × 1440 right of a 1920 × 1080 one at the
// desktop's origin, tops lined up: display space starts at the taller one's
// bottom, and the primary comes first.
const std::vector<platform::DisplayScreen> primaryRight = {
    {1, {1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}, 1},
    {2, {0, 360, 1920, 1080}, {0, 400, 1920, 1040}, 1},
};
// It has to be the taller display's height. The shorter one's visible frame, 400 to 1440 in
// display space, then becomes 0 to 1040 on the desktop; turning it over with 1080 would shift it
// up by 360.
const platform::DesktopSpace primaryRightSpace{1440};

// The pointer and the expected top-left corner are both in desktop coordinates, with y growing
// downwards.
struct PlacementCase {
    const char* name;
    vantrel::core::Point pointer;
    vantrel::core::Size panel;
    vantrel::core::Point expected;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, keepsThePanelInsideTheVisibleFrame)
{
    EXPECT_EQ(
        clipboardPanelOrigin(GetParam().pointer, GetParam().panel, twoDisplays, twoDisplays.front(), twoDisplaysSpace),
        GetParam().expected);
}

// The panel is proposed 6 right of and below the pointer, then kept 8 inside the visible frame of
// the pointer's display. At {0, 0} the proposed 6 is raised to 8. For the oversized panel the
// limits contradict each other: the right one gives x = -88 and beats the left, while vertically
// the top's 8 beats the bottom's -168.
INSTANTIATE_TEST_SUITE_P(
    Pointers, PlacementTest,
    ::testing::Values(
        PlacementCase{"freeSpace", {100, 100}, {340, 440}, {106, 106}},
        // 3 from the right edge: the right edge lands 8 inside it.
        PlacementCase{"nearRightEdge", {1917, 100}, {340, 440}, {1920 - 340 - 8, 106}},
        // Near the taskbar: the bottom lands 8 above the visible bottom.
        PlacementCase{"nearBottomEdge", {500, 1030}, {340, 440}, {506, 1040 - 440 - 8}},
        PlacementCase{"nearTopLeft", {0, 0}, {340, 440}, {8, 8}},
        PlacementCase{"secondDisplay", {3190, 1000}, {340, 440}, {3200 - 340 - 8, 1024 - 440 - 8}},
        // Larger than the frame: the right and top margins win.
        PlacementCase{"largerThanFrame", {500, 500}, {2000, 1200}, {1920 - 2000 - 8, 8}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The display at the origin is not the primary one and is shorter: its
// frame, turned over, must still be its own pixels on the desktop.
TEST(PlacementTest, keepsThePanelInsideAShorterDisplayBesideTheTallerPrimary)
{
    // The pointer is over the shorter display's taskbar, below its visible bottom at 1040, so the
    // panel is moved up to 592.
    EXPECT_EQ(clipboardPanelOrigin({500, 1070}, {340, 440}, primaryRight, primaryRight.front(), primaryRightSpace),
              (vantrel::core::Point{506, 1040 - 440 - 8}));
    // The desktop goes on to the right of x = 1920, yet the panel must not spill onto the primary
    // display: 1916 is pulled back to 1572.
    EXPECT_EQ(clipboardPanelOrigin({1910, 10}, {340, 440}, primaryRight, primaryRight.front(), primaryRightSpace),
              (vantrel::core::Point{1920 - 340 - 8, 16}));
    // On the primary display itself the right edge is 1920 + 2560 = 4480 and the visible bottom is
    // 1440.
    EXPECT_EQ(clipboardPanelOrigin({4470, 1430}, {340, 440}, primaryRight, primaryRight.front(), primaryRightSpace),
              (vantrel::core::Point{4480 - 340 - 8, 1440 - 440 - 8}));
}

TEST(PlacementTest, usesTheMainDisplayOffEveryDisplay)
{
    // The displays end at x = 3200, so the pointer is on neither. The main display's limits apply
    // instead: 5006 comes back to 1572, and 106 already fits.
    const auto origin =
        clipboardPanelOrigin({5000, 100}, {340, 440}, twoDisplays, twoDisplays.front(), twoDisplaysSpace);
    EXPECT_EQ(origin, (vantrel::core::Point{1920 - 340 - 8, 106}));
}

TEST(PlacementTest, withoutDisplaysKeepsTheProposedPlace)
{
    // With no display to fall back on there is no frame to keep to, and the pointer plus 6 is
    // returned unchanged.
    EXPECT_EQ(clipboardPanelOrigin({5000, 100}, {340, 440}, {}, std::nullopt, {}), (vantrel::core::Point{5006, 106}));
}

} // namespace
} // namespace tervalin::app
