// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Bundle/InfoDictionary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Feeds small property lists to InfoDictionary::parse and checks which text entries come out. The
// plist() helper supplies the XML around the entries, so most inputs are only keys and values. A
// value of another kind merely leaves its key without text, while broken markup or a wrong outer
// structure makes the whole result equal to an empty dictionary.
constexpr std::string_view header = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
)";

// The entries are pasted in as they are, with no escaping, so callers write finished XML and can
// also pass broken markup on purpose.
std::string plist(std::string_view entries)
{
    return std::string(header) + "<plist version=\"1.0\">\n<dict>\n" + std::string(entries) + "\n</dict>\n</plist>\n";
}

TEST(InfoDictionaryTest, ReadsTheTextEntriesOfAGeneratedFile)
{
    const auto info = InfoDictionary::parse(plist(R"(	<key>CFBundleIdentifier</key>
	<string>com.caldremon.tervalin.InputAgent</string>
	<key>CFBundleShortVersionString</key>
	<string>1.2.0</string>
	<key>CFBundleVersion</key>
	<string>1.2.0</string>)"));

    EXPECT_EQ(info.string(InfoDictionaryKey::bundleIdentifier), "com.caldremon.tervalin.InputAgent");
    EXPECT_EQ(info.string(InfoDictionaryKey::shortVersionString), "1.2.0");
    EXPECT_EQ(info.string(InfoDictionaryKey::bundleVersion), "1.2.0");
    // A key that is not in the file gives no value, as distinct from an empty text.
    EXPECT_EQ(info.string("CFBundleName"), std::nullopt);
}

struct Entry {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    std::string name;
    // Has to end with the key Last and the text "kept", which the test looks up to see that
    // reading went on.
    std::string entries;
    // No value means the key must read as absent; an empty string means it is present with empty
    // text.
    std::optional<std::string> version;
};

class InfoDictionaryEntryTest : public ::testing::TestWithParam<Entry> {};

TEST_P(InfoDictionaryEntryTest, TakesTextAndPassesOverOtherKinds)
{
    const auto info = InfoDictionary::parse(plist(GetParam().entries));
    EXPECT_EQ(info.string("CFBundleVersion"), GetParam().version);
    EXPECT_EQ(info.string("Last"), "kept") << "the entries after it are still read";
}

// Text is joined across comments and CDATA, so "1", "." and "<2>" give "1.<2>". Numeric references
// come out as UTF-8: 233 becomes the bytes C3 A9. A key inside a nested dictionary must not pass
// for the outer one, and a later value that is not text removes the earlier text instead of
// leaving "1" behind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InfoDictionaryEntryTest,
    ::testing::Values(
        Entry{"Text", "<key>CFBundleVersion</key><string>42</string><key>Last</key><string>kept</string>", "42"},
        Entry{"EmptyText", "<key>CFBundleVersion</key><string/><key>Last</key><string>kept</string>", ""},
        Entry{"References",
              "<key>CFBundleVersion</key><string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233;&#x2713;</string>"
              "<key>Last</key><string>kept</string>",
              "a <b> & \"c\" 'd' \xC3\xA9\xE2\x9C\x93"},
        Entry{"CdataAndComments",
              "<key>CFBundleVersion</key><!-- build --><string>1<!-- x -->.<![CDATA[<2>]]></string>"
              "<key>Last</key><string>kept</string>",
              "1.<2>"},
        Entry{"Integer", "<key>CFBundleVersion</key><integer>42</integer><key>Last</key><string>kept</string>",
              std::nullopt},
        Entry{"Boolean", "<key>CFBundleVersion</key><true/><key>Last</key><string>kept</string>", std::nullopt},
        Entry{"NestedContainers",
              "<key>CFBundleVersion</key><dict><key>CFBundleVersion</key><string>inner</string>"
              "<key>list</key><array><string>x</string><dict/></array></dict>"
              "<key>Last</key><string>kept</string>",
              std::nullopt},
        Entry{"LaterEntryReplacesEarlier",
              "<key>CFBundleVersion</key><string>1</string><key>CFBundleVersion</key><real>2</real>"
              "<key>Last</key><string>kept</string>",
              std::nullopt}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(InfoDictionaryTest, AnythingButAPropertyListWithADictionaryReadsAsEmpty)
{
    // Several inputs hold a good version entry before the error, so a reader that kept what it had
    // read so far would fail. The wrong forms include a missing plist element, a mismatched
    // closing tag, a value without a key, an entity XML does not predefine, and a reference to a
    // surrogate, which is no character. The empty dict is well formed and simply has no entries.
    const std::vector<std::string> broken{
        "",
        "not xml",
        std::string(header) + "<plist version=\"1.0\"><array><string>1</string></array></plist>",
        std::string(header) + "<plist version=\"1.0\"><dict/></plist>",
        std::string(header) + "<dict><key>CFBundleVersion</key><string>1</string></dict>",
        // Cut off, or with markup out of place: nothing is trusted.
        std::string(header) + "<plist version=\"1.0\"><dict><key>CFBundleVersion</key><string>1</string>",
        plist("<key>CFBundleVersion</key><string>1</string><key>Other</key><string>2</key>"),
        plist("<key>CFBundleVersion</key><string>1</string><string>orphan</string>"),
        plist("<key>CFBundleVersion</key><string>1 &nbsp; 2</string>"),
        plist("<key>CFBundleVersion</key><string>&#xD800;</string>"),
        plist("<key>CFBundleVersion</key><string>1</string><key>Open</key><dict><key>a</key>"),
    };
    for (const auto& text : broken)
        EXPECT_EQ(InfoDictionary::parse(text), InfoDictionary()) << text;
}

} // namespace
} // namespace platform
