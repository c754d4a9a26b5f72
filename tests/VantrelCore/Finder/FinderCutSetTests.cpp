// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FileURL.h"
#include "VantrelCore/Finder/FinderCutSet.h"
#include "VantrelCore/Finder/FinderMoveOperation.h"

#include "Platform/Foundation/Identifiers/ReferenceDate.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

// Fixes the JSON text of cut sets and move operations, and the file URL coding both rely on.
// Values are written, compared with the exact text and read back to an equal value, so a change to
// either direction shows up. Hand-written input covers forms the writer does not produce, and a
// table of bad cut sets checks that the decoding error carries the path of the member at fault.
TEST(FinderCutSetFile, IsOneCompactObjectOfFileURLsAndReferenceSeconds)
{
    // A half second has an exact binary form, so the date survives the round trip without rounding
    // and can be compared for equality.
    const FinderCutSet cutSet{{"/home/ann/My Report.pdf", "/home/ann/Photos"},
                              platform::wallTimeFromReferenceSeconds(700000000.5)};
    // Members come out in alphabetical order, not in the order of the struct, and each slash is
    // escaped as "\/".
    EXPECT_EQ(finderCutSetFileContents(cutSet),
              R"({"createdAt":700000000.5,"fileURLs":["file:\/\/\/home\/ann\/My%20Report.pdf",)"
              R"("file:\/\/\/home\/ann\/Photos"]})");
    EXPECT_EQ(finderCutSetFromFileContents(finderCutSetFileContents(cutSet)), cutSet);
}

TEST(FinderCutSetFile, ReadsAFileWrittenByTheExtensionWithFolderURLsAndExtraMembers)
{
    // The trailing slash of a folder URL is dropped, "localhost" counts as this machine, %C3%BC is
    // the two-byte UTF-8 form of one letter, and the unknown "version" member is ignored.
    const auto cutSet = finderCutSetFromFileContents(
        R"({"fileURLs":["file:\/\/\/Users\/ann\/a.txt","file:\/\/\/Users\/ann\/Photos\/",)"
        R"("file:\/\/localhost\/Users\/ann\/b%C3%BC%20c"],"createdAt":786000000.25,"version":2})");
    EXPECT_EQ(cutSet.files, (std::vector<std::filesystem::path>{"/Users/ann/a.txt", "/Users/ann/Photos",
                                                                "/Users/ann/b\u00FC c"}));
    EXPECT_EQ(platform::secondsSinceReferenceDate(cutSet.createdAt), 786000000.25);
}

struct BadCutSet {
    const char* name;
    const char* json;
    const char* path;
};

class FinderCutSetRejects : public ::testing::TestWithParam<BadCutSet> {};

TEST_P(FinderCutSetRejects, NamesTheMember)
{
    // EXPECT_THROW would check only the type; the catch block is needed to look at the error's
    // path.
    try {
        finderCutSetFromFileContents(GetParam().json);
        FAIL() << "decoded";
    } catch (const platform::json::DecodeError& error) {
        EXPECT_EQ(error.path(), GetParam().path);
    }
}

// A faulty list entry is reported with its index, as in "fileURLs[0]", a missing member by its own
// name. 1e300 is a valid JSON number but lies outside what the clock type can hold, so it must be
// refused before conversion.
INSTANTIATE_TEST_SUITE_P(
    Files, FinderCutSetRejects,
    ::testing::Values(BadCutSet{"MissingDate", R"({"fileURLs":[]})", "createdAt"},
                      BadCutSet{"MissingFiles", R"({"createdAt":1})", "fileURLs"},
                      BadCutSet{"WebAddress", R"({"fileURLs":["https://x/a"],"createdAt":1})", "fileURLs[0]"},
                      BadCutSet{"RelativeFileURL", R"({"fileURLs":["file:a.txt"],"createdAt":1})", "fileURLs[0]"},
                      BadCutSet{"RemoteHost", R"({"fileURLs":["file://server/a.txt"],"createdAt":1})",
                                "fileURLs[0]"},
                      BadCutSet{"EncodedNul", R"({"fileURLs":["file:///a%00b"],"createdAt":1})", "fileURLs[0]"},
                      BadCutSet{"DateBeyondTheClock", R"({"fileURLs":[],"createdAt":1e300})", "createdAt"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FileURL, EncodesEveryByteAPathMayNotHoldAndDecodesBack)
{
    const std::filesystem::path odd = "/tmp/50% off #1?/new\nline/\u00FCber & co;x=1";
    const std::string text = fileURLString(odd);
    // The percent sign itself becomes %25, otherwise "50% o" could not be told from an escape when
    // read back. Slashes stay as separators, and "&", ";" and "=" are left as they are.
    EXPECT_EQ(text, "file:///tmp/50%25%20off%20%231%3F/new%0Aline/%C3%BCber%20&%20co;x=1");
    EXPECT_EQ(pathFromFileURL(text), odd);
    EXPECT_EQ(pathFromFileURL("FILE:///a/./b/../c/"), std::filesystem::path("/a/c"));
    EXPECT_EQ(pathFromFileURL("file:///a/b?query#fragment"), std::filesystem::path("/a/b"));
    // An escape needs two hex digits; a cut-off one makes the whole URL invalid instead of being
    // kept as plain text.
    EXPECT_EQ(pathFromFileURL("file:///a%2"), std::nullopt);
    EXPECT_EQ(pathFromFileURL("/a/b"), std::nullopt);
}

TEST(FinderMoveOperation, CarriesBothLocationsAsFileURLs)
{
    const FinderMoveOperation operation{"/home/ann/a b.txt", "/home/ann/Desktop/a b copy.txt"};
    const auto text = platform::json::write(encode(operation), platform::json::WriteStyle::compact);
    EXPECT_EQ(text, R"({"destinationURL":"file:\/\/\/home\/ann\/Desktop\/a%20b%20copy.txt",)"
                    R"("sourceURL":"file:\/\/\/home\/ann\/a%20b.txt"})");
    const auto document = platform::json::parse(text);
    EXPECT_EQ(decodeFinderMoveOperation(platform::json::Reader(document)), operation);
}

} // namespace
} // namespace vantrel::core
