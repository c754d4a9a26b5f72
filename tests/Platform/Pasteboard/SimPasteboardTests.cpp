#include "Platform/Pasteboard/sim/SimPasteboard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SimPasteboardTest, EachCopyReplacesTheContentsAndCountsOneChange)
{
    SimPasteboard pasteboard;
    EXPECT_EQ(pasteboard.string(), std::nullopt);
    pasteboard.copyFiles({"file:///home/ada/Notes.txt", "https://example.org/", "file:///home/ada/Music"},
                         "/home/ada/Notes.txt\n/home/ada/Music");
    EXPECT_EQ(pasteboard.changeCount(), 1);
    EXPECT_EQ(pasteboard.fileURLs(),
              (std::vector<std::string>{"file:///home/ada/Notes.txt", "file:///home/ada/Music"}));

    pasteboard.copyString("~/Documents");
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>("~/Documents"));
    EXPECT_TRUE(pasteboard.fileURLs().empty());

    pasteboard.clear();
    EXPECT_EQ(pasteboard.changeCount(), 3);
    EXPECT_EQ(pasteboard.string(), std::nullopt);
}

} // namespace
} // namespace platform
