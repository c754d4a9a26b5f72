// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/LegalMarkdownLines.h"
#include "Tervalin/Settings/LegalMarkup.h"
#include "Tervalin/Settings/TervalinLegal.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace tervalin::settings {
namespace {

using Kind = LegalLine::Kind;

// One raw line and the complete LegalLine expected for it, so each row checks the kind and the
// remaining text together.
struct LineRow {
    std::string line;
    LegalLine row;
};

class LegalLineTest : public ::testing::TestWithParam<LineRow> {};

TEST_P(LegalLineTest, ClassifiesTheTrimmedLine)
{
    // The quotes in the failure message keep blank and padded input visible.
    EXPECT_EQ(classifyLegalLine(GetParam().line), GetParam().row) << '"' << GetParam().line << '"';
}

// The line is trimmed first, and a marker then counts only with a space after it. "#   " trims to
// "#", has no space left and stays a paragraph, while "##  Word" gives up one space and keeps "
// Word". Trimming takes in the no-break and ideographic spaces too. A rule is exactly three dashes
// or asterisks, so "----" is text, and "- - -" is a bullet holding "- -". Headings stop at three
// hashes.
INSTANTIATE_TEST_SUITE_P(
    Table, LegalLineTest,
    ::testing::Values(LineRow{"", {Kind::blank, ""}}, LineRow{" \t ", {Kind::blank, ""}},
                      LineRow{"#", {Kind::paragraph, "#"}}, LineRow{"#   ", {Kind::paragraph, "#"}},
                      LineRow{"##Word", {Kind::paragraph, "##Word"}},
                      LineRow{"#### Word", {Kind::paragraph, "#### Word"}},
                      LineRow{"### Word", {Kind::heading3, "Word"}}, LineRow{"   ## Word", {Kind::heading2, "Word"}},
                      LineRow{"##  Word", {Kind::heading2, " Word"}}, LineRow{"# Title", {Kind::heading1, "Title"}},
                      LineRow{" --- ", {Kind::rule, ""}}, LineRow{"\t***\t", {Kind::rule, ""}},
                      LineRow{"----", {Kind::paragraph, "----"}}, LineRow{"___", {Kind::paragraph, "___"}},
                      LineRow{"- - -", {Kind::bullet, "- -"}}, LineRow{"  - item", {Kind::bullet, "item"}},
                      LineRow{"* item", {Kind::bullet, "item"}}, LineRow{"-  two", {Kind::bullet, " two"}},
                      LineRow{"-item", {Kind::paragraph, "-item"}}, LineRow{"-", {Kind::paragraph, "-"}},
                      LineRow{"1. First", {Kind::paragraph, "1. First"}},
                      LineRow{"Words   ", {Kind::paragraph, "Words"}},
                      LineRow{"\u00A0Words\u3000", {Kind::paragraph, "Words"}},
                      // Carriage returns are not trimmed.
                      LineRow{"\r", {Kind::paragraph, "\r"}}, LineRow{"---\r", {Kind::paragraph, "---\r"}},
                      LineRow{"## Head\r", {Kind::heading2, "Head\r"}}, LineRow{"- item\r", {Kind::bullet, "item\r"}}));

// Text with n line feeds gives n + 1 rows, so empty text is still one blank row and a closing line
// feed adds another.
TEST(LegalLines, EveryLineFeedStartsARowAndEqualLinesStaySeparate)
{
    EXPECT_EQ(legalLines(""), (std::vector<LegalLine>{{Kind::blank, ""}}));
    EXPECT_EQ(legalLines("Text\n"), (std::vector<LegalLine>{{Kind::paragraph, "Text"}, {Kind::blank, ""}}));
    // Four line feeds give five rows. Neighbouring rules and blanks are not merged, which keeps
    // rows and source lines in step.
    EXPECT_EQ(legalLines("---\n---\n\n\nA"),
              (std::vector<LegalLine>{{Kind::rule, ""}, {Kind::rule, ""}, {Kind::blank, ""}, {Kind::blank, ""},
                                      {Kind::paragraph, "A"}}));
    // Only line feeds split: two of them give three rows. The middle row is a lone carriage
    // return, which the table above classes as a paragraph, not as blank.
    EXPECT_EQ(legalLines("A\r\n\r\nB").size(), 3u);
}

TEST(LegalDocuments, TheTable)
{
    // This must be an ASSERT: the next checks index the array up to 2 and must not run if it is
    // shorter.
    ASSERT_EQ(legal::allDocuments.size(), 3u);
    EXPECT_EQ(legal::allDocuments[0], legal::Document::eula);
    EXPECT_EQ(legal::allDocuments[2], legal::Document::privacy);
    EXPECT_EQ(legal::info(legal::Document::eula).title, "Licence");
    EXPECT_EQ(legal::info(legal::Document::eula).shortTitle, "Licence");
    // The asset name is separate from the title shown. The text is read from EULA.md, as the
    // loading test below relies on, so retitling the document must not rename it.
    EXPECT_EQ(legal::info(legal::Document::eula).assetName, "EULA") << "the file keeps its name";
    EXPECT_EQ(legal::info(legal::Document::terms).assetName, "TermsOfUse");
    EXPECT_EQ(legal::info(legal::Document::privacy).assetName, "PrivacyPolicy");
    EXPECT_EQ(legal::webURL(legal::Document::eula), std::string(legal::webHost) + "/legal/eula");
    EXPECT_EQ(legal::webURL(legal::Document::terms), std::string(legal::webHost) + "/legal/terms");
    EXPECT_EQ(legal::webURL(legal::Document::privacy), std::string(legal::webHost) + "/legal/privacy");
    EXPECT_TRUE(legal::webURL(legal::Document::privacy).starts_with("https://"));
    // Comparing addresses proves that webURL returns a reference to one lasting object, so callers
    // may hold on to it between calls.
    EXPECT_EQ(&legal::webURL(legal::Document::eula), &legal::webURL(legal::Document::eula)) << "made once";
    // Lookup goes by the short lower-case word and not by the asset name: "EULA" finds nothing,
    // and neither does empty text.
    EXPECT_EQ(legal::documentNamed("terms"), legal::Document::terms);
    EXPECT_FALSE(legal::documentNamed("EULA").has_value());
    EXPECT_FALSE(legal::documentNamed("").has_value());
}

// Inline source text and the exact rich text it must become, escapes included.
struct MarkupRow {
    std::string text;
    std::string richText;
};

class InlineMarkupTest : public ::testing::TestWithParam<MarkupRow> {};

TEST_P(InlineMarkupTest, TurnsInlineMarkupIntoRichTextAndKeepsEverythingElseAsText)
{
    EXPECT_EQ(inlineRichText(GetParam().text), GetParam().richText) << GetParam().text;
}

// Only inline marks are turned into tags. Block marks such as "1.", ">", "#" and "-" stay text
// here, because classifyLegalLine decides what kind a line is. Unclosed marks, bare fences and
// runs of spaces come through as typed, and &, < and > are escaped, also inside a link address. A
// link whose scheme is not accepted keeps its label alone, and the bracket pair in alert(1)
// belongs to the address, so no stray bracket follows "x".
INSTANTIATE_TEST_SUITE_P(
    Table, InlineMarkupTest,
    ::testing::Values(MarkupRow{"**bold** and *italic*", "<b>bold</b> and <i>italic</i>"},
                      MarkupRow{"`code` ~~gone~~", "<code>code</code> <s>gone</s>"},
                      MarkupRow{"[site](https://example.org/a?b=1&c=2)",
                                "<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>"},
                      MarkupRow{"[mail](MAILTO:a@b.c)", "<a href=\"MAILTO:a@b.c\">mail</a>"},
                      MarkupRow{"[run](file:///bin/sh) [x](javascript:alert(1))", "run x"},
                      MarkupRow{"1. First", "1. First"}, MarkupRow{"2) Second", "2) Second"},
                      MarkupRow{"> quoted", "&gt; quoted"}, MarkupRow{"# not a heading", "# not a heading"},
                      MarkupRow{"- not a bullet", "- not a bullet"}, MarkupRow{"***", "***"},
                      MarkupRow{"```", "```"}, MarkupRow{"[ref]: https://a.b", "[ref]: https://a.b"},
                      MarkupRow{"<b>raw</b> & more", "&lt;b&gt;raw&lt;/b&gt; &amp; more"},
                      MarkupRow{"a    b", "a    b"}, MarkupRow{"     indented", "     indented"},
                      MarkupRow{"**unclosed", "**unclosed"}, MarkupRow{"", ""}));

// Seven input lines, seven expected pieces, one for each kind of block. Searching for pieces
// leaves the markup around them free to change.
TEST(LegalMarkup, TheDocumentHasOneBlockPerLine)
{
    const std::string html = legalDocumentRichText("# Title\n## Part\n### Item\n- point\n---\n\nText", "#777777");
    // The colour passed in must reach the bullet sign. The blank line becomes a paragraph holding
    // one space at 1px, not an empty paragraph.
    for (const std::string_view piece : {"font-size:19px; font-weight:700\">Title</p>",
                                         "font-size:15px; font-weight:700\">Part</p>",
                                         "font-size:13px; font-weight:600\">Item</p>",
                                         "<span style=\"color:#777777\">\u2022</span>  point</p>", "<hr",
                                         "font-size:1px\"> </p>", "font-size:12.5px\">Text</p>"})
        EXPECT_NE(html.find(piece), std::string::npos) << piece;
    // The scheme is compared without regard to case, as the MAILTO row above also needs.
    EXPECT_EQ(isOpenableLink("HTTPS://x"), true);
    EXPECT_EQ(isOpenableLink("ftp://x"), false);
}

// Members are built in declaration order and destroyed in reverse. The temporary home therefore
// exists before the file manager and the defaults are made and outlasts both, and files must stay
// above defaults, which takes it. Each test gets a new set.
class LegalRecordTest : public ::testing::Test {
protected:
    platform::testing::TemporaryHome home;
    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    platform::Defaults defaults{"com.caldremon.tervalin", files};
    // A fixed moment, 20000 days after the clock's zero point, so that no result depends on when
    // the test runs.
    const platform::WallTime first = platform::WallTime{} + std::chrono::hours(24 * 20000);
};

// A missing file and invalid UTF-8 both give no value, while an empty file gives an empty string.
// Callers must therefore ask whether there is a value, not whether the text is empty.
TEST_F(LegalRecordTest, TheTextIsReadAsUTF8OrNotAtAll)
{
    const std::filesystem::path data = home.root() / "usr/share/tervalin";
    // The folder has to be made first, because an output stream creates a file but not its
    // directories.
    std::filesystem::create_directories(legal::legalFolder(data));
    EXPECT_FALSE(legal::loadText(legal::Document::eula, data, *files).has_value()) << "missing";
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // loadText opens it. Opening it again later truncates it, and each write replaces the one
    // before.
    std::ofstream(legal::legalFolder(data) / "EULA.md") << "";
    EXPECT_EQ(legal::loadText(legal::Document::eula, data, *files), "") << "empty is a document";
    // Binary mode writes the bytes exactly as given. The carriage return must come back unchanged,
    // and C3 A9 is one valid two-byte character.
    std::ofstream(legal::legalFolder(data) / "EULA.md", std::ios::binary) << "# Title\r\nCaf\xc3\xa9\n";
    EXPECT_EQ(legal::loadText(legal::Document::eula, data, *files), "# Title\r\nCaf\xc3\xa9\n");
    // In UTF-8 the byte E9 opens a three-byte sequence, but the text ends there, so the whole file
    // is refused instead of being repaired.
    std::ofstream(legal::legalFolder(data) / "EULA.md", std::ios::binary) << "Caf\xe9";
    EXPECT_FALSE(legal::loadText(legal::Document::eula, data, *files).has_value()) << "Latin-1";
}

TEST_F(LegalRecordTest, WhateverIsStoredUnderTheDateKeyStaysAndOnlyAnEmptyKeyGetsTheDate)
{
    const std::string dateKey(app::legalAcceptedAtKey);
    const std::string versionKey(app::legalAcceptedVersionKey);
    EXPECT_FALSE(legal::isAccepted(defaults));
    EXPECT_FALSE(legal::acceptedAt(defaults).has_value());

    // The value under the date key after each acceptance, and the date the
    // About panel gets from it.
    struct Row {
        const char* name;
        // Without a value the date key stays absent before the first acceptance.
        std::optional<platform::DefaultsValue> stored;
        platform::DefaultsValue kept;
        // Empty when the kept value is not a date: it stays stored but cannot be shown.
        std::optional<platform::WallTime> shown;
    };
    // Two days before the acceptance, so a kept date cannot be mistaken for a newly written one.
    const platform::WallTime earlier = first - std::chrono::hours(48);
    // Only "absent" receives the new date. The "false" row shows that presence decides and not
    // truth: a stored false still counts as something stored.
    const std::vector<Row> rows{
        {"absent", std::nullopt, platform::DefaultsValue(first), first},
        {"date", platform::DefaultsValue(earlier), platform::DefaultsValue(earlier), earlier},
        {"string", platform::DefaultsValue("yesterday"), platform::DefaultsValue("yesterday"), std::nullopt},
        {"number", platform::DefaultsValue(12.5), platform::DefaultsValue(12.5), std::nullopt},
        {"false", platform::DefaultsValue(false), platform::DefaultsValue(false), std::nullopt}};
    for (const Row& row : rows) {
        // All rows share one defaults object, so the date left by the row before must go first.
        defaults.remove(dateKey);
        if (row.stored)
            defaults.set(dateKey, *row.stored);
        legal::recordAcceptance(defaults, first);
        EXPECT_EQ(defaults.value(dateKey), row.kept) << row.name;
        EXPECT_EQ(legal::acceptedAt(defaults), row.shown) << row.name;
        // A second acceptance must not move the date. In the "absent" row the first call stored
        // the moment itself, and that must remain, not the time 24 hours later.
        legal::recordAcceptance(defaults, first + std::chrono::hours(24));
        EXPECT_EQ(defaults.value(dateKey), row.kept) << row.name << ": a day later";
        EXPECT_TRUE(legal::isAccepted(defaults)) << row.name;
        EXPECT_EQ(defaults.integerValue(versionKey), 1) << row.name;
    }

    // Acceptance depends on the stored version alone: 1 passed in the loop above and 5 passes
    // here, while 0 and -2 do not, although the date key is still filled.
    for (const auto& [stored, accepted] : std::vector<std::pair<int, bool>>{{5, true}, {0, false}, {-2, false}}) {
        defaults.set(versionKey, stored);
        EXPECT_EQ(legal::isAccepted(defaults), accepted) << stored;
    }
    // The loop left -2 under the version key. Unlike the date, the version is written over
    // whatever is there.
    legal::recordAcceptance(defaults, first);
    EXPECT_EQ(defaults.integerValue(versionKey), 1) << "rewritten";
}

} // namespace
} // namespace tervalin::settings
