// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/StitchedStrips.h"

#include "Tervalin/Capture/Scrolling/ScrollStitch.h"
#include "tests/Tervalin/Capture/Scrolling/SyntheticPages.h"

#include <gtest/gtest.h>

#include <string>

namespace tervalin::app {
namespace {

using platform::CapturedImage;

// Every pixel of a row carries the row's label: page row r is r, a row of
// the fixed bar is `barLabel` + its index.
constexpr std::uint32_t barLabel = 0xB0000000u;

CapturedImage labelled(const std::vector<std::uint32_t>& labels, int width = 3)
{
    CapturedImage image{width, static_cast<int>(labels.size()), {}};
    for (const std::uint32_t label : labels)
        image.pixels.insert(image.pixels.end(), static_cast<std::size_t>(width), label);
    return image;
}

std::vector<std::uint32_t> labels(std::uint32_t first, int count)
{
    std::vector<std::uint32_t> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(first + static_cast<std::uint32_t>(i));
    return rows;
}

std::vector<std::uint32_t> joined(std::vector<std::uint32_t> upper, const std::vector<std::uint32_t>& lower)
{
    upper.insert(upper.end(), lower.begin(), lower.end());
    return upper;
}

// A window `height` rows high on the page from row `offset`, over a fixed
// bar of `bar` rows.
CapturedImage frame(int offset, int height, int bar = 0, int width = 3)
{
    return labelled(joined(labels(static_cast<std::uint32_t>(offset), height - bar), labels(barLabel, bar)), width);
}

std::vector<std::uint32_t> rowLabels(const platform::SharedImage& image)
{
    std::vector<std::uint32_t> rows;
    for (int y = 0; image && y < image->height; ++y)
        rows.push_back(image->pixel(0, y));
    return rows;
}

TEST(StitchedStripsTest, PutsTheFirstFrameItsStripsAndTheFixedBarTogetherOnce)
{
    struct Append {
        int offset, newRows, footer;
    };
    struct Case {
        std::string name;
        int bar;
        std::vector<Append> appends; // after a start at offset 0
        int footer;                  // given at the end, of the last frame
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"no bar", 0, {{4, 4, 0}, {9, 5, 0}}, 0, labels(0, 19)},
        {"a bar stays once, at the bottom", 3, {{4, 4, 3}, {8, 4, 3}}, 3, joined(labels(0, 15), labels(barLabel, 3))},
        // Blank rows at the bottom of a page look fixed too, so the footer
        // seen changes from frame to frame.
        {"a footer seen growing and shrinking", 0, {{4, 4, 2}, {9, 5, 0}, {14, 5, 3}}, 3, labels(0, 24)},
        {"the first frame alone", 3, {}, 0, joined(labels(0, 7), labels(barLabel, 3))},
    };
    for (const auto& c : cases) {
        StitchedStrips strips;
        ASSERT_TRUE(strips.start(frame(0, 10, c.bar)));
        CapturedImage last = frame(0, 10, c.bar);
        for (const auto& append : c.appends) {
            last = frame(append.offset, 10, c.bar);
            strips.appendStrip(last, append.newRows, append.footer);
        }
        strips.setFooter(last, c.footer);
        EXPECT_EQ(strips.rowCount(), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(rowLabels(strips.assemble()), c.expected) << c.name;
    }
}

TEST(StitchedStripsTest, TakesOnlyFramesThatFit)
{
    StitchedStrips strips;
    EXPECT_FALSE(strips.assemble());
    EXPECT_FALSE(strips.start(CapturedImage{}));
    EXPECT_EQ(strips.appendStrip(frame(0, 10), 4, 0), 4) << "with nothing stitched the strip is the start";
    EXPECT_FALSE(strips.start(frame(0, 10))) << "started already";
    EXPECT_EQ(strips.appendStrip(frame(4, 10, 0, 5), 4, 0), 0) << "another width";
    EXPECT_EQ(strips.appendStrip(frame(4, 10), 0, 0), 0) << "no new rows";
    EXPECT_EQ(strips.appendStrip(frame(4, 10), 4, 10), 0) << "a footer as tall as the frame";
    strips.setFooter(frame(4, 10), 11);
    EXPECT_EQ(strips.rowCount(), 4) << "a footer taller than the frame";
    EXPECT_EQ(rowLabels(strips.assemble()), labels(6, 4));
}

TEST(StitchedStripsTest, StopsAtTheRowCapFooterIncludedCopyingTheSameBytesForEveryStrip)
{
    // A pane of 900 rows over a 30-row bar that always moves by 400 rows:
    // 870 rows, then 77 strips of 400, then the 300 rows left under the
    // cap with room for the bar.
    constexpr int width = 16;
    constexpr std::size_t stripBytes = 400 * width * sizeof(std::uint32_t);
    StitchedStrips strips;
    ASSERT_TRUE(strips.start(frame(0, 900, 30, width)));
    CapturedImage last;
    std::vector<std::size_t> bytesPerStrip;
    int offset = 0;
    while (!strips.isFull()) {
        ASSERT_LT(bytesPerStrip.size(), 100u) << "never full";
        offset += 400;
        last = frame(offset, 900, 30, width);
        strips.appendStrip(last, 400, 30);
        bytesPerStrip.push_back(strips.bytesCopiedByLastAppend());
    }
    ASSERT_EQ(bytesPerStrip.size(), 78u);
    EXPECT_EQ(std::count(bytesPerStrip.begin(), bytesPerStrip.end() - 1, stripBytes), 77)
        << "the first strip costs what the last one does";
    EXPECT_EQ(bytesPerStrip.back(), 300 * width * sizeof(std::uint32_t));
    EXPECT_EQ(strips.appendStrip(frame(offset + 400, 900, 30, width), 400, 30), 0);
    EXPECT_EQ(strips.bytesCopiedByLastAppend(), 0u);

    strips.setFooter(last, 30);
    const platform::SharedImage copied = strips.assemble();
    const std::size_t copiedBytes = strips.bytesCopied();
    EXPECT_EQ(strips.rowCount(), StitchedStrips::maximumRows);
    const platform::SharedImage image = std::move(strips).assemble();
    ASSERT_TRUE(image);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(*image == *copied) << "handing the rows over gives the same image as copying them";
    EXPECT_EQ(image->height, StitchedStrips::maximumRows);
    EXPECT_EQ(rowLabels(image), joined(labels(0, StitchedStrips::maximumRows - 30), labels(barLabel, 30)));
    // Every row was copied once on its way in (the first frame's bar too).
    EXPECT_EQ(copiedBytes, static_cast<std::size_t>(StitchedStrips::maximumRows + 30) * width * 4);
}

// What the scrolling capture does with each grab, on a page of text lines
// (14 rows of glyphs, 6 blank) under a fixed 30-row bar.
TEST(StitchedStripsTest, StitchesAScrolledPageBackWithoutGapOrRepeat)
{
    CapturedImage page = scrolltest::colourPage(320, 2000);
    for (int y = 0; y < page.height; ++y)
        if (y % 20 >= 14)
            std::fill_n(page.pixels.begin() + static_cast<std::ptrdiff_t>(y) * page.width, page.width, 0xFFFFFFFFu);
    const CapturedImage bar = scrolltest::rowsOf(scrolltest::colourPage(320, 2030), 2000, 30);
    const auto grab = [&](int offset) { return scrolltest::stacked(scrolltest::rowsOf(page, offset, 270), bar); };

    StitchedStrips strips;
    CapturedImage last = grab(0);
    strips.start(last);
    int footerRows = 0;
    int idleRounds = 0;
    for (int offset = 135; idleRounds < 2; offset = std::min(offset + 135, page.height - 270)) {
        const CapturedImage current = grab(offset);
        const ScrollStitch::Match match = ScrollStitch::compare(last, current);
        if (!match.isAdvanced()) {
            ASSERT_EQ(match, ScrollStitch::Match::identical()) << "at " << offset;
            ++idleRounds;
            continue;
        }
        idleRounds = 0;
        footerRows = match.footer;
        strips.appendStrip(current, match.newRows, match.footer);
        last = current;
    }
    strips.setFooter(last, footerRows);
    const platform::SharedImage image = strips.assemble();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->height, 2030);
    EXPECT_TRUE(*image == scrolltest::stacked(page, bar));
}

} // namespace
} // namespace tervalin::app
