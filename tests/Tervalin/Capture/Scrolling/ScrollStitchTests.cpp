// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/ScrollStitch.h"

#include "tests/Tervalin/Capture/Scrolling/SyntheticPages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tervalin::app::ScrollStitch {

void PrintTo(const Match& match, std::ostream* out)
{
    switch (match.kind) {
    case Match::Kind::advanced:
        *out << "advanced(newRows: " << match.newRows << ", footer: " << match.footer << ")";
        return;
    case Match::Kind::identical:
        *out << "identical";
        return;
    case Match::Kind::unaligned:
        *out << "unaligned";
        return;
    }
}

namespace {

using scrolltest::grayPage;
using scrolltest::grayPageRow;

// Rows that never occur in the page: a fixed header or footer.
GrayRows fixedRows(int count, int width, std::uint32_t seed) { return grayPage(0, count, width, seed); }

GrayRows joined(GrayRows upper, const GrayRows& lower)
{
    upper.insert(upper.end(), lower.begin(), lower.end());
    return upper;
}

struct Frames {
    GrayRows previous;
    GrayRows current;
};

// A pane `height` rows high between a fixed header and footer, before and
// after its content moved up by `shift` rows.
Frames scrolled(int height, int width, int shift, int header = 0, int footer = 0)
{
    const GrayRows top = fixedRows(header, width, 7);
    const GrayRows bottom = fixedRows(footer, width, 9);
    const int middle = height - header - footer;
    return {joined(joined(top, grayPage(0, middle, width)), bottom),
            joined(joined(top, grayPage(shift, middle, width)), bottom)};
}

// 100 rows of 40 columns whose lower part (from row 64) moved by `lowerShift`
// and upper part by `upperShift`, so the anchor at 80 % of the pane sees the
// one and the anchor at 55 % the other; `upperNoise` or `lowerNoise` levels
// added to a part make its fit worse.
Frames splitScroll(int lowerShift, int upperShift, int lowerNoise = 0, int upperNoise = 0)
{
    Frames frames{grayPage(0, 100, 40), {}};
    for (int r = 0; r < 100; ++r) {
        const bool lower = r >= 64;
        GrayRow row = grayPageRow(r + (lower ? lowerShift : upperShift), 40);
        for (auto& level : row)
            level = static_cast<std::uint8_t>(level + (lower ? lowerNoise : upperNoise));
        frames.current.push_back(row);
    }
    return frames;
}

// Rows of 40 columns of which the first `count` show content moved by 10
// rows and the rest stayed.
Frames columnsChanged(int count)
{
    Frames frames{grayPage(0, 100, 40), grayPage(0, 100, 40)};
    for (int r = 0; r < 100; ++r) {
        const GrayRow moved = grayPageRow(r + 10, 40);
        for (int c = 0; c < count; ++c)
            frames.current[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = moved[static_cast<std::size_t>(c)];
    }
    return frames;
}

Frames uniform(std::uint8_t before, std::uint8_t after)
{
    return {GrayRows(100, GrayRow(40, before)), GrayRows(100, GrayRow(40, after))};
}

// Content that repeats every `period` rows, moved by `shift`.
Frames repeating(int period, int shift)
{
    Frames frames;
    for (int r = 0; r < 100; ++r) {
        frames.previous.push_back(grayPageRow(r % period, 40));
        frames.current.push_back(grayPageRow((r + shift) % period, 40));
    }
    return frames;
}

TEST(ScrollStitchMatchTest, AnswersEachKindOfFramePair)
{
    struct Case {
        std::string name;
        Frames frames;
        Match expected;
    };
    Frames differentHeights = scrolled(100, 40, 10);
    differentHeights.current.pop_back();
    Frames differentWidths = scrolled(100, 40, 10);
    for (auto& row : differentWidths.current)
        row.push_back(0);

    const std::vector<Case> cases = {
        {"24 rows are too few to tell", scrolled(24, 40, 8), Match::identical()},
        {"25 rows are enough", scrolled(25, 40, 8), Match::advanced(8, 0)},
        {"frames of different heights", differentHeights, Match::identical()},
        {"rows of different lengths", differentWidths, Match::identical()},
        {"empty rows", {GrayRows(30), GrayRows(30)}, Match::identical()},
        {"pixel-identical frames", {grayPage(0, 100, 40), grayPage(0, 100, 40)}, Match::identical()},
        {"5 of 40 columns changed", columnsChanged(5), Match::identical()},
        {"6 of 40 columns changed are looked at", columnsChanged(6), Match::advanced(10, 0)},
        {"a uniform pane that changed has nothing to line up", uniform(50, 200), Match::unaligned()},
        {"a uniform pane that stayed", uniform(50, 50), Match::identical()},
        {"a shift of 3 rows is never reported", scrolled(100, 40, 3), Match::unaligned()},
        {"a shift of 4 rows is the smallest", scrolled(100, 40, 4), Match::advanced(4, 0)},
        {"anchors 2 rows apart agree on the larger shift", splitScroll(10, 12), Match::advanced(12, 0)},
        {"anchors 2 rows apart the other way round", splitScroll(12, 10), Match::advanced(12, 0)},
        {"anchors 3 rows apart, the lower one fits better", splitScroll(10, 13, 0, 12), Match::advanced(10, 0)},
        {"anchors 3 rows apart, the upper one fits better", splitScroll(10, 13, 12, 0), Match::advanced(13, 0)},
        {"anchors 3 rows apart and equally good", splitScroll(10, 13), Match::unaligned()},
        {"a fixed 30-row footer", scrolled(200, 40, 40, 0, 30), Match::advanced(40, 30)},
        {"a fixed header and footer", scrolled(200, 40, 40, 20, 30), Match::advanced(40, 30)},
        {"a footer is counted up to 40 % of the rows", scrolled(70, 40, 10, 0, 30), Match::advanced(10, 28)},
        {"a moving middle of 23 rows is too small", scrolled(100, 40, 10, 45, 32), Match::identical()},
        {"a pattern repeating every 10 rows", repeating(10, 7), Match::unaligned()},
        {"a tall pane scrolled by 45 %", scrolled(900, 200, 405), Match::advanced(405, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(match(c.frames.previous, c.frames.current), c.expected) << c.name;
}

TEST(ScrollStitchMatchTest, ComparesImagesOfTheSameSizeOnly)
{
    const platform::CapturedImage page = scrolltest::colourPage(1600, 1400);
    const platform::CapturedImage before = scrolltest::rowsOf(page, 0, 900);
    const platform::CapturedImage after = scrolltest::rowsOf(page, 405, 900);
    EXPECT_EQ(compare(before, after), Match::advanced(405, 0));
    EXPECT_EQ(compare(before, scrolltest::rowsOf(page, 405, 899)), Match::identical());
    EXPECT_EQ(compare(platform::CapturedImage{}, platform::CapturedImage{}), Match::identical());
}

TEST(ScrollStitchGrayRowsTest, SqueezesColumnsKeepsRowsAndWeighsTheChannels)
{
    // Each column of the wide image is as bright as its index over 8, so
    // the squeezed columns must keep their order and spread.
    platform::CapturedImage wide{1600, 3, {}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 1600; ++x) {
            const auto level = static_cast<std::uint32_t>(x / 8);
            wide.pixels.push_back(0xFF000000u | level << 16 | level << 8 | level);
        }
    const auto rows = grayRows(wide);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    ASSERT_EQ(rows->front().size(), 200u);
    for (std::size_t x = 0; x < 200; ++x)
        EXPECT_EQ((*rows)[2][x], x) << "column " << x;

    // 30 % red, 59 % green, 11 % blue, the remainder dropped; transparent
    // pixels are black.
    const platform::CapturedImage colours{4, 1, {0xFF0A141Eu, 0xFFFF0000u, 0xFFFFFFFFu, 0x00000000u}};
    EXPECT_EQ(grayRows(colours), (GrayRows{{18, 76, 255, 0}}));

    EXPECT_FALSE(grayRows(platform::CapturedImage{}));
    EXPECT_FALSE(grayRows(platform::CapturedImage{10, 0, {}}));
}

TEST(ScrollStitchChangedColumnsTest, CountsEverySecondRowAgainstAThresholdThatGrowsWithTheHeight)
{
    struct Case {
        int rows;
        std::vector<int> changedRows; // rows where column 1 moved by 13 levels
        bool changed;
    };
    const auto everySecondRow = [](int count) {
        std::vector<int> rows;
        for (int r = 0; r < 2 * count; r += 2)
            rows.push_back(r);
        return rows;
    };
    const std::vector<Case> cases = {
        {40, {0, 2}, false},
        {40, {0, 2, 4}, true},
        {40, {1, 3, 5, 7, 9}, false},       // odd rows are not looked at
        {600, everySecondRow(17), false},   // 300 sampled rows need 18
        {600, everySecondRow(18), true},
    };
    for (const auto& c : cases) {
        GrayRows previous(static_cast<std::size_t>(c.rows), GrayRow(4, 100));
        GrayRows current = previous;
        for (const int r : c.changedRows)
            current[static_cast<std::size_t>(r)][1] = 113;
        current[1][2] = 112; // 12 levels is no change
        EXPECT_EQ(changedColumns(previous, current), c.changed ? std::vector<int>{1} : std::vector<int>{})
            << c.rows << " rows, " << c.changedRows.size() << " changed";
    }
    EXPECT_TRUE(changedColumns({}, {}).empty());
}

TEST(ScrollStitchMeanRowDifferenceTest, SamplesLongRangesEvenly)
{
    // 64 rows are sampled every second row: differences only on odd rows
    // are not seen; 31 rows are all looked at.
    GrayRows previous(64, GrayRow(4, 0));
    GrayRows current = previous;
    for (int r = 1; r < 64; r += 2)
        current[static_cast<std::size_t>(r)] = GrayRow(4, 10);
    EXPECT_EQ(meanRowDifference(previous, current, 0, 64), 0);
    EXPECT_DOUBLE_EQ(meanRowDifference(previous, current, 0, 31), 150.0 / 31);
    EXPECT_EQ(meanRowDifference(previous, current, 10, 10), 0);
}

TEST(ScrollStitchFindShiftTest, TheBestShiftMustStandOutFromPositionsMoreThan4RowsAway)
{
    // A 4-row block from row 40 found 10 rows higher with `noise` levels
    // added, and a worse copy `rivalShift` rows higher with `rivalNoise`.
    const auto search = [](int rivalShift, int rivalNoise, int header = 0, int noise = 10) {
        const GrayRows previous = grayPage(0, 60, 40);
        GrayRows current = grayPage(1000, 60, 40);
        for (int i = 0; i < 4; ++i)
            for (std::size_t c = 0; c < 40; ++c) {
                const std::uint8_t level = previous[static_cast<std::size_t>(40 + i)][c];
                current[static_cast<std::size_t>(30 + i)][c] = static_cast<std::uint8_t>(level + noise);
                current[static_cast<std::size_t>(40 - rivalShift + i)][c] = static_cast<std::uint8_t>(level + rivalNoise);
            }
        return findShift(previous, current, 40, 4, header);
    };
    EXPECT_EQ(search(14, 15).value_or(Shift{}).shift, 10) << "4 rows away is the same place";
    EXPECT_EQ(search(6, 15).value_or(Shift{}).shift, 10) << "a worse place 4 rows before the best is the same place";
    EXPECT_EQ(search(14, 10).value_or(Shift{}).shift, 10) << "an equally good place keeps the smaller shift";
    EXPECT_FALSE(search(15, 15)) << "5 rows away and within 1.6 times the cost";
    EXPECT_EQ(search(15, 17).value_or(Shift{}).shift, 10) << "5 rows away and over 1.6 times the cost";
    EXPECT_FALSE(search(15, 17, 37)) << "a header of 37 leaves shifts up to 3 only";
    EXPECT_FALSE(search(14, 60, 0, 36)) << "the best place differs too much";
}

TEST(ScrollStitchFindShiftTest, AFlatBlockIsNotLookedFor)
{
    // The flat block of the previous frame does sit 10 rows higher, alone.
    GrayRows previous = grayPage(0, 60, 40);
    GrayRows current = grayPage(1000, 60, 40);
    for (int i = 0; i < 8; ++i) {
        previous[static_cast<std::size_t>(40 + i)] = GrayRow(40, 90);
        current[static_cast<std::size_t>(30 + i)] = GrayRow(40, 90);
    }
    EXPECT_FALSE(findShift(previous, current, 40, 8, 0));
    // One level between neighbouring rows is still flat.
    for (int i = 0; i < 8; ++i) {
        previous[static_cast<std::size_t>(40 + i)] = GrayRow(40, static_cast<std::uint8_t>(90 + i % 2));
        current[static_cast<std::size_t>(30 + i)] = previous[static_cast<std::size_t>(40 + i)];
    }
    EXPECT_FALSE(findShift(previous, current, 40, 8, 0));
}

} // namespace
} // namespace tervalin::app::ScrollStitch
