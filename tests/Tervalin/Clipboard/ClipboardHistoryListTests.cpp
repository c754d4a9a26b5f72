// SPDX-License-Identifier: GPL-3.0-or-later
// The list rules: de-duplication, order and cap.
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;

// Checks the static list functions inserting() and normalized() on items built by hand, with no
// store, file or keeper. The helpers give each item an id apart from its content, so comparing ids
// shows both which of two equal copies survived and where it stands. Times are offsets in seconds
// from this fixed start, and a larger offset means a newer item.
const platform::WallTime start = platform::WallTime{} + std::chrono::hours(24 * 365 * 56);

ClipboardItem text(std::string id, std::string content, int second, bool pinned = false)
{
    return ClipboardItem{std::move(id), std::move(content), pinned, start + std::chrono::seconds(second), nullptr};
}

// The same bytes serve as the image and as its PNG form, the last field. They need not be a real
// PNG, since these cases only compare them.
ClipboardItem image(std::string id, std::string png, int second)
{
    auto bytes = std::make_shared<const std::string>(std::move(png));
    return ClipboardItem{std::move(id), ClipboardImage{bytes, "image/png", 1, 1}, false,
                         start + std::chrono::seconds(second), bytes};
}

// Has image bytes but a null PNG form. The bytes are the same at each call, so two such items stay
// apart only because the PNG form is missing.
ClipboardItem imageWithoutPNG(std::string id, int second)
{
    auto bytes = std::make_shared<const std::string>("tiff bytes");
    return ClipboardItem{std::move(id), ClipboardImage{bytes, "image/tiff", 1, 1}, false,
                         start + std::chrono::seconds(second), nullptr};
}

std::vector<std::string> ids(const std::vector<ClipboardItem>& list)
{
    std::vector<std::string> result;
    for (const auto& item : list)
        result.push_back(item.id);
    return result;
}

struct InsertionCase {
    const char* name;
    std::vector<ClipboardItem> list;
    ClipboardItem item;
    std::vector<std::string> expected;
};

class InsertingTest : public ::testing::TestWithParam<InsertionCase> {};

// The lists hold at most three items, so the limit of 100 plays no part here.
TEST_P(InsertingTest, PutsTheNewCopyInItsPlace)
{
    const auto& c = GetParam();
    EXPECT_EQ(ids(ClipboardHistoryStore::inserting(c.item, c.list, 100)), c.expected);
}

// The new item has second 9, later than those listed. With a, b and c where b says "same", a new
// "same" removes b and gives new, a, c. If the equal item is pinned, the new copy is dropped
// instead and the pinned one keeps its id and place.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertingTest,
    ::testing::Values(
        InsertionCase{"NewTextGoesToTheFrontBehindThePinned",
                      {text("pin", "kept", 1, true), text("a", "older", 2)},
                      text("new", "fresh", 9),
                      {"pin", "new", "a"}},
        InsertionCase{"TheSameTextAgainReplacesTheOlderItem",
                      {text("a", "x", 3), text("b", "same", 2), text("c", "y", 1)},
                      text("new", "same", 9),
                      {"new", "a", "c"}},
        InsertionCase{"TextEqualToAPinnedItemLeavesTheListAlone",
                      {text("pin", "same", 1, true), text("a", "x", 2)},
                      text("new", "same", 9),
                      {"pin", "a"}},
        // "é" precomposed and as "e" with a combining acute accent.
        InsertionCase{"CanonicallyEquivalentTextsAreTheSame",
                      {text("a", "caf\xc3\xa9", 1)},
                      text("new", "cafe\xcc\x81", 9),
                      {"new"}},
        InsertionCase{"LetterCaseAndWhiteSpaceCount",
                      {text("a", "Hello", 2), text("b", "hello ", 1)},
                      text("new", "hello", 9),
                      {"new", "a", "b"}},
        InsertionCase{"AnImageEqualsTheImageWithTheSamePNGBytes",
                      {image("a", "png one", 2), image("b", "png two", 1)},
                      image("new", "png two", 9),
                      {"new", "a"}},
        InsertionCase{"AnImageWithoutItsPNGFormEqualsNothing",
                      {imageWithoutPNG("a", 1)},
                      imageWithoutPNG("new", 9),
                      {"new", "a"}},
        InsertionCase{"ATextNeverEqualsAnImage",
                      {image("a", "hello", 1)},
                      text("new", "hello", 9),
                      {"new", "a"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(NormalizedTest, PinnedFirstThenNewestFirstAndTiesKeepTheirOrder)
{
    // The pinned p2 (7) comes before p1 (1), though both stand behind older unpinned items here.
    // Then b and c, tied at 5, and a and d, tied at 1, keep the order they have in this list, so
    // the sort must be stable.
    const std::vector<ClipboardItem> list{text("a", "a", 1), text("p1", "p1", 1, true), text("b", "b", 5),
                                          text("c", "c", 5), text("p2", "p2", 7, true), text("d", "d", 1)};
    EXPECT_EQ(ids(ClipboardHistoryStore::normalized(list, 100)),
              (std::vector<std::string>{"p2", "p1", "b", "c", "a", "d"}));
}

TEST(NormalizedTest, KeepsAtMostTheLimitOfUnpinnedItemsAndEveryPinnedOne)
{
    // The pinned items have seconds 0 to 4, older than all the others, so a cap that went by age
    // alone would drop them first.
    std::vector<ClipboardItem> list;
    for (int i = 0; i < 5; ++i)
        list.push_back(text("pin" + std::to_string(i), "pinned " + std::to_string(i), i, true));
    // Seconds 100 to 199, listed oldest first: the result below is in order only if inserting()
    // sorts the list too.
    for (int i = 0; i < 100; ++i)
        list.push_back(text(std::to_string(i), "text " + std::to_string(i), 100 + i));

    const auto withOneMore = ClipboardHistoryStore::inserting(text("new", "newest", 500), list, 100);
    // 5 pinned and 101 unpinned items go in; the limit counts only the unpinned, so 5 + 100 remain
    // and "0", from second 100, is dropped.
    ASSERT_EQ(withOneMore.size(), 105u);
    EXPECT_EQ(withOneMore[5].id, "new");
    // The oldest unpinned item went; the old pinned ones stayed.
    EXPECT_EQ(withOneMore.back().id, "1");
    // The last of the pinned block is its oldest, directly before "new" at index 5.
    EXPECT_EQ(withOneMore[4].id, "pin0");
}

} // namespace
} // namespace tervalin::app
