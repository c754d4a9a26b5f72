// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/IndexRows.h"

#include "tests/Support/FakeFileIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace platform {
namespace {

using testing::indexEnd;
using testing::indexRow;
using Row = std::vector<std::optional<std::string>>;

// Checks the reader of the index's binary rows with bytes made by indexRow and indexEnd, some of
// them damaged by hand. Rows are read in order up to the end mark, a column count of zero, and
// complete tells whether the input got that far. A cut or impossible row ends the reading but
// leaves the rows before it.
TEST(IndexRowsTest, ReadsEveryRowUpToTheEnd)
{
    const IndexRows rows =
        IndexRows::read(indexRow({"file:///home/a"}) + indexRow({"file:///home/b", std::nullopt, ""}) + indexEnd());

    EXPECT_TRUE(rows.complete);
    EXPECT_EQ(rows.rows, (std::vector<Row>{{"file:///home/a"}, {"file:///home/b", std::nullopt, ""}}));
}

TEST(IndexRowsTest, AValueWithALineFeedStaysOneValue)
{
    const IndexRows rows = IndexRows::read(indexRow({"file:///home/x\n/etc/passwd"}) + indexEnd());

    EXPECT_EQ(rows.rows, std::vector<Row>{{"file:///home/x\n/etc/passwd"}});
}

TEST(IndexRowsTest, ARowCutOffAnywhereIsDroppedAndTheRowsBeforeItStay)
{
    const std::string first = indexRow({"file:///home/a"});
    // The last letter takes two bytes in UTF-8, so one of the cuts falls inside a character.
    const std::string second = indexRow({"file:///home/bé"});
    // Starts at one and stops short of the full size, so the second row is begun but unfinished in
    // each round.
    for (std::size_t cut = 1; cut < second.size(); ++cut) {
        const IndexRows rows = IndexRows::read(first + second.substr(0, cut));
        EXPECT_FALSE(rows.complete) << cut;
        EXPECT_EQ(rows.rows, std::vector<Row>{{"file:///home/a"}}) << cut;
    }
}

TEST(IndexRowsTest, AnImpossibleLayoutEndsTheReading)
{
    std::string broken = indexRow({"a", "b"});
    // The second value would end before the first.
    const std::int32_t backwards = 0;
    // Skips the count (4 bytes), two types (8) and the first end offset (4) to reach the second
    // end offset at byte 16, which held 3.
    std::memcpy(broken.data() + 4 + 2 * 4 + 4, &backwards, sizeof backwards);
    std::string negative(4, '\0');
    const std::int32_t columns = -3;
    std::memcpy(negative.data(), &columns, sizeof columns);

    // The first value would end at the top of the 32-bit range, so the
    // second would begin past it.
    std::string farEnd = indexRow({"a", "b"});
    const std::int32_t top = INT32_MAX;
    std::memcpy(farEnd.data() + 4 + 2 * 4, &top, sizeof top);

    for (const std::string& impossible : {broken, negative, farEnd}) {
        // The row after the damage must not appear either, although it is well formed.
        EXPECT_EQ(IndexRows::read(indexRow({"kept"}) + impossible + indexRow({"after"})).rows,
                  std::vector<Row>{{"kept"}});
        EXPECT_TRUE(IndexRows::read(impossible + indexEnd()).rows.empty());
    }
}

TEST(IndexRowsTest, ALanguageTagAfterTheTextIsNotPartOfIt)
{
    // The explicit length keeps the zero byte and the tag: 4 + 1 + 2 bytes. Without it the string
    // would stop at "name" and the test would check nothing.
    std::string row = indexRow({std::string("name\0en", 7)});

    EXPECT_EQ(IndexRows::read(row).rows, std::vector<Row>{{"name"}});
}

} // namespace
} // namespace platform
