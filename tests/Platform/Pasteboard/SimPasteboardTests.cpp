// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Pasteboard/sim/SimPasteboard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Pins down the in-memory pasteboard: every write replaces the whole contents and counts as one
// change, clearing included, and reading what is not offered gives nothing. The tests write, then
// compare the change count, the offered types and the data.
TEST(SimPasteboardTest, EachCopyReplacesTheContentsAndCountsOneChange)
{
    SimPasteboard pasteboard;
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    pasteboard.copyFiles({"file:///home/ada/Notes.txt", "https://example.org/", "file:///home/ada/Music"},
                         "/home/ada/Notes.txt\n/home/ada/Music");
    EXPECT_EQ(pasteboard.changeCount(), 1);
    // Only file URLs come back; the https entry from the same copy is filtered out.
    EXPECT_EQ(pasteboard.fileURLs(),
              (std::vector<std::string>{"file:///home/ada/Notes.txt", "file:///home/ada/Music"}));

    pasteboard.copyString("~/Documents");
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("~/Documents"));
    EXPECT_TRUE(pasteboard.fileURLs().empty());

    pasteboard.clear();
    EXPECT_EQ(pasteboard.changeCount(), 3);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    EXPECT_TRUE(pasteboard.types().empty());
}

TEST(SimPasteboardTest, OffersTypesInTheOwnersOrderEachWithItsData)
{
    SimPasteboard pasteboard;
    // The first entry for a type wins. "image/png" is listed once and keeps its missing data, so
    // "later" never appears, and a type can be offered without data.
    pasteboard.copy({{"image/png", std::nullopt}, {"image/tiff", "tiff bytes"}, {"image/png", "later"}});
    EXPECT_EQ(pasteboard.types(), (std::vector<std::string>{"image/png", "image/tiff"}));
    EXPECT_EQ(pasteboard.data("image/png"), std::nullopt);
    EXPECT_EQ(pasteboard.data("image/tiff"), std::optional<std::string>("tiff bytes"));
    EXPECT_EQ(pasteboard.data("text/plain"), std::nullopt);
    // Neither offered type is text, so there is no string.
    EXPECT_EQ(pasteboard.string(), std::nullopt);

    // Text under this type name is also found by string().
    pasteboard.copy({{"UTF8_STRING", "plain"}});
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("plain"));
}

TEST(SimPasteboardTest, WritingIsAChangeLikeAnyOther)
{
    SimPasteboard pasteboard;
    // Clearing is change 1 and setting the string change 2, unlike copyString, which does both as
    // one.
    pasteboard.clearContents();
    pasteboard.setString("back again");
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("back again"));
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"text/plain"}) << "as Qt offers it within the program";
    EXPECT_TRUE(pasteboard.setImage("png bytes"));
    EXPECT_EQ(pasteboard.changeCount(), 3);
    // The image has replaced the text type instead of joining it.
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"application/x-qt-image"});
}

} // namespace
} // namespace platform
