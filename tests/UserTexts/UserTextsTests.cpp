// SPDX-License-Identifier: GPL-3.0-or-later
// What a Linux user reads in Tervalin speaks of Linux: no text of the three
// programs, the file managers' modules, the README, the pages of docs/, the
// manual page, the package's texts (its descriptions, which apt and the
// software centre show, among them) or the legal documents names the other
// operating system's parts. The programs' texts are every string literal of
// the sources that reads as words, so a new label, tooltip, alert,
// notification or log line is checked without being listed anywhere.
#include "OtherSystemWords.h"
#include "SourceTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tervalin::testing {
namespace {

namespace fs = std::filesystem;

struct LiteralCase {
    const char* name;
    const char* source;
    std::vector<SourceText> expected;
};

class StringLiteralsTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(StringLiteralsTest, AreReadAsTheCompilerReadsThem)
{
    EXPECT_EQ(stringLiteralsOf(GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringLiteralsTest,
    ::testing::Values(
        LiteralCase{"Plain", "label(\"Open Settings\");", {{1, "Open Settings"}}},
        LiteralCase{"AdjacentOnesAreOneTextAcrossLinesAndComments",
                    "note(\"Click a Dock \" // why\n     \"icon to minimize\" /* more */ \".\");\nnext(\"x\");",
                    {{1, "Click a Dock icon to minimize."}, {3, "x"}}},
        LiteralCase{"SeparatedOnesStayTwo", "f(\"one\", \"two\");", {{1, "one"}, {1, "two"}}},
        LiteralCase{"EscapesAreTheCharactersTheyName",
                    R"(f("\u2318-C \"quoted\" tab\there \x41\101 \U0001F512");)",
                    {{1, "\u2318-C \"quoted\" tab\there AA \U0001F512"}}},
        LiteralCase{"RawStringsKeepQuotesAndBackslashes",
                    "f(R\"(a \"quoted\" \\n word)\"); g(u8R\"x(close )\" late)x\");",
                    {{1, "a \"quoted\" \\n word"}, {1, "close )\" late"}}},
        LiteralCase{"PrefixedOnes", "f(u8\"one two\", L\"three\", u\"four\", U\"five\");",
                    {{1, "one two"}, {1, "three"}, {1, "four"}, {1, "five"}}},
        LiteralCase{"QuotesInCharactersDigitSeparatorsAndCommentsOpenNothing",
                    "if (c == '\"' || c == '\\'') x = 1'000'000;\n// \"Finder\"\n/* \"Mac\" */ f(\"after\");",
                    {{3, "after"}}},
        LiteralCase{"IncludedNamesAreNoTexts", "#include \"Finder.h\"\n#  include \"Dock icon.h\"\nf(\"y\");",
                    {{3, "y"}}},
        LiteralCase{"IdentifiersEndingInAPrefixLetterAreNoPrefix", "BAR\"x\"; fooR\"(y)\";", {{1, "x"}, {1, "(y)"}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ScriptCase {
    const char* name;
    const char* script;
    std::vector<SourceText> expected;
};

class CMakeArgumentsTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(CMakeArgumentsTest, AreReadAsCMakeReadsThem)
{
    EXPECT_EQ(cmakeQuotedArgumentsOf(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CMakeArgumentsTest,
    ::testing::Values(
        ScriptCase{"ADescriptionOverLines", "set(DESCRIPTION\n  \"Taskbar for X11\nIt gives a desktop\")\nset(B \"b\")",
                   {{2, "Taskbar for X11\nIt gives a desktop"}, {4, "b"}}},
        ScriptCase{"EscapesAndJoinedLines", "set(A \"a \\\"quoted\\\" \\\\ line\\nnext \\\n joined\")\nset(B \"b\")",
                   {{1, "a \"quoted\" \\ line\nnext  joined"}, {3, "b"}}},
        ScriptCase{"CommentsAndBracketsHoldNoArgument",
                   "# the \"Dock\"\n#[[ a \"Finder\"\n]] set(A [==[ \"Mac\" ]==] \"after\")",
                   {{3, "after"}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ReadsAsTextTest, WordsForPeopleAndNotNamesForPrograms)
{
    for (const char* text : {"Open Settings", "Finder", "\u2318", "Moved %1 items", " failed: "})
        EXPECT_TRUE(readsAsText(text)) << text;
    for (const char* text : {"com.apple.finder", "Info.plist", "LaunchAgents", "TervalinInputAgent.app", "x", "%1",
                             "hideMacOSDock", "", ", "})
        EXPECT_FALSE(readsAsText(text)) << text;
}

struct WordsCase {
    const char* text;
    std::vector<std::string_view> words;
};

TEST(OtherSystemWordsTest, NamesAreFoundAsWordsAndIdsPass)
{
    const std::vector<WordsCase> cases{
        {"Reveal it in Finder", {"Finder"}},
        {"VantrelFinderSyncExtension and finder-cut-set.json", {}},
        {"Click a Dock icon to minimize", {"Dock"}},
        {"Pinned to the Taskbar Dock", {"Dock"}},
        {"GNOME's dock (Dash to Dock or Ubuntu's dock), Docker and docked windows", {}},
        {"Dash to Dock hides; the Dock shows", {"Dock"}},
        {"Tervalin's bundled LaunchAgent plists were not found.", {"LaunchAgent", "plist", "bundle"}},
        {"It does not run from an installed Bundle", {"bundle"}},
        {"Open System Settings", {"System Settings"}},
        {"macOS 14 is supported", {"macOS"}},
        {"Your Mac is ready", {"Mac"}},
        {"Machine, macros and iMac", {}},
        {"Press \u2318C", {"\u2318"}},
        {"Hold the Option key", {"Option"}},
        {"for hands used to a Command key", {"Command"}},
        {"Command-drag it; Option-click", {"Option", "Command"}},
        {"an unknown option, the Options menu, a command line", {}},
        {"Hover the menu\n  bar to peek", {"menu bar"}},
        {"Needs Input Monitoring", {"Input Monitoring"}},
        {"Event tap running", {"event tap"}},
        {"opening x-apple.systempreferences:com.apple.Focus", {"x-apple"}},
        {"Search with Spotlight, Launchpad or Mission Control", {"Spotlight", "Launchpad", "Mission Control"}},
        {"a spotlight on the launch pad", {}},
        {"choose Tervalin Input Helper.app.", {".app"}},
        {"Open Helper.app/Contents", {".app"}},
        {"queue com.caldremon.tervalin.app.sounds started", {}},
        {"Read the pages of the web site", {}},
        {"keyboard watch running on XInput 2 and XTest", {}},
    };
    for (const WordsCase& entry : cases)
        EXPECT_EQ(otherSystemWordsIn(entry.text), entry.words) << entry.text;
}

// A name is still the name joined, hyphenated, in the plural or in capitals;
// plain English and Linux's own names that look like it pass.
TEST(OtherSystemWordsTest, OtherFormsOfANameAreTheName)
{
    const std::vector<WordsCase> cases{
        {"Hide the menu-bar", {"menu bar"}},
        {"Hide the menubar", {"menu bar"}},
        {"Menu Bars of every screen", {"menu bar"}},
        {"THE MENU BAR", {"menu bar"}},
        {"Runs on MacOS", {"macOS"}},
        {"Runs on mac-os and MACOS", {"macOS"}},
        {"Runs on Mac OS X", {"macOS", "Mac"}},
        {"Two Macs", {"Mac"}},
        {"Reveal in FINDER", {"Finder"}},
        {"Two Finders", {"Finder"}},
        {"Hide the Docks", {"Dock"}},
        {"Launch Agents are not loaded", {"LaunchAgent"}},
        {"a Launch-Agent", {"LaunchAgent"}},
        {"Open SystemSettings", {"System Settings"}},
        {"Open System-Settings", {"System Settings"}},
        {"OPEN SYSTEM SETTINGS", {"System Settings"}},
        {"Input-Monitoring needed", {"Input Monitoring"}},
        {"needs inputmonitoring", {"Input Monitoring"}},
        {"EventTaps stopped", {"event tap"}},
        {"the event-tap", {"event tap"}},
        {"Open LaunchPad", {"Launchpad"}},
        {"Open LAUNCHPAD", {"Launchpad"}},
        {"Open MissionControl", {"Mission Control"}},
        {"Open Mission-Control", {"Mission Control"}},
        {"Press OPTION-C", {"Option"}},
        {"a MAC address, the macro Machine, iMacs", {}},
        {"a finder for files, docks of a harbour, a spotlight", {}},
        {"System settings are kept; launch agents; launch pad", {}},
        {"the Options menu, Commands, optional commands", {}},
        {"QMenuBar and menu_bar are Qt's and GTK's", {}},
        {"prevent tapping; mission control", {}},
        {"Dash to Dock", {}},
    };
    for (const WordsCase& entry : cases)
        EXPECT_EQ(otherSystemWordsIn(entry.text), entry.words) << entry.text;
}

// Texts that say what they mean to: each allowed only in its own file, or
// in every file where none is named.
struct Allowance {
    std::string_view file;
    std::string_view phrase;
};
const std::vector<Allowance> allowances{
    // The keyboard panel explains the full swap to those who learnt their
    // shortcuts on a Command key.
    {"Tervalin/InputSettings/KeyboardPanelTexts.cpp", "for hands used to a Command key"},
    // The project's web site and mail are at tervalin.app.
    {"", "tervalin.app"},
    // A failed power action with no name is a command that failed.
    {"Tervalin/Launcher/LauncherPowerAction.cpp", "Command"},
    // AT-SPI's name for the role of an application window's menu bar.
    {"Platform/Accessibility/x11/AtspiMenus.cpp", "menu bar"},
};

struct Found {
    std::string place;
    std::string text;
};

std::string contentOf(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// The source files of the programs and the libraries they are built from.
std::vector<fs::path> sourceFiles(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const char* folder : {"Tervalin", "TervalinInputAgent", "TervalinWindowAgent", "VantrelFinderSyncExtension",
                               "VantrelCore", "VantrelIPC", "VantrelPermissions", "VantrelDesign", "Platform"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h"))
                files.push_back(path);
        }
    }
    return files;
}

// The documents a user reads as they are: the README and the pages of
// docs/, the manual page, the desktop entry, the metainfo, the package's
// changelog and copyright, and the legal documents.
std::vector<fs::path> documentFiles(const fs::path& root)
{
    const fs::path packaging = root / "packaging";
    std::vector<fs::path> files{root / "README.md",
                                packaging / "tervalin.1",
                                packaging / "com.caldremon.tervalin.desktop",
                                packaging / "com.caldremon.tervalin.metainfo.xml.in",
                                packaging / "changelog.in",
                                packaging / "copyright"};
    for (const fs::path& folder : {root / "docs", root / "Tervalin"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".md")
                files.push_back(entry.path());
        }
    }
    return files;
}

std::string firstWordOf(std::string_view line)
{
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return std::string(line.substr(start, line.find_first_of(" \t", start) - start));
}

// The texts of the packages that apt and the software centre show: their
// descriptions, among the arguments of the packaging script.
std::vector<Found> packageTexts(const fs::path& root)
{
    const fs::path script = root / "cmake" / "TervalinPackage.cmake";
    const std::string name = script.lexically_relative(root).string();
    std::vector<Found> texts;
    for (SourceText& argument : cmakeQuotedArgumentsOf(contentOf(script))) {
        if (readsAsText(argument.text))
            texts.push_back({name + ":" + std::to_string(argument.line), std::move(argument.text)});
    }
    return texts;
}

std::vector<Found> userTexts(const fs::path& root)
{
    std::vector<Found> texts = packageTexts(root);
    for (const fs::path& file : sourceFiles(root)) {
        const std::string name = file.lexically_relative(root).string();
        for (SourceText& literal : stringLiteralsOf(contentOf(file))) {
            if (readsAsText(literal.text))
                texts.push_back({name + ":" + std::to_string(literal.line), std::move(literal.text)});
        }
    }
    // Each line with the first word of the next, so that a phrase the
    // paragraph breaks over two lines ("menu" / "bar") is read whole.
    for (const fs::path& file : documentFiles(root)) {
        const std::string name = file.lexically_relative(root).string();
        std::vector<std::string> lines;
        std::istringstream stream(contentOf(file));
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::string next = index + 1 < lines.size() ? firstWordOf(lines[index + 1]) : std::string();
            texts.push_back(
                {name + ":" + std::to_string(index + 1), next.empty() ? lines[index] : lines[index] + " " + next});
        }
    }
    return texts;
}

// `text` with the phrases allowed in its file taken out; marks them used.
std::string withoutAllowedPhrases(const Found& found, std::vector<bool>& used)
{
    std::string text = found.text;
    for (std::size_t index = 0; index < allowances.size(); ++index) {
        const std::string_view file = allowances[index].file;
        if (!file.empty() && !found.place.starts_with(std::string(file) + ":"))
            continue;
        for (std::size_t at = text.find(allowances[index].phrase); at != std::string::npos;
             at = text.find(allowances[index].phrase)) {
            text.erase(at, allowances[index].phrase.size());
            used[index] = true;
        }
    }
    return text;
}

TEST(UserTextsTest, NoTextOfTheProgramsSpeaksOfTheOtherSystem)
{
    const fs::path root = TERVALIN_SOURCE_DIR;
    const std::vector<Found> texts = userTexts(root);

    // The sweep reads what it must: labels of each program, the manual page,
    // the legal documents, the README, the docs and the changelog are among
    // its texts.
    auto holds = [&texts](std::string_view file, std::string_view text) {
        return std::any_of(texts.begin(), texts.end(), [&](const Found& found) {
            return found.place.starts_with(file) && found.text.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(holds("Tervalin/Taskbar/Tray/Views/TrayPanelView.cpp", "Start Tervalin when I log in"));
    EXPECT_TRUE(holds("TervalinInputAgent/", "Check of XInput 2.2 and XTest requested"));
    EXPECT_TRUE(holds("TervalinWindowAgent/", "Check of screen capture requested"));
    EXPECT_TRUE(holds("VantrelFinderSyncExtension/", "Paste Move Here"));
    EXPECT_TRUE(holds("packaging/tervalin.1", "systemd user units"));
    EXPECT_TRUE(holds("Tervalin/Settings/Legal/EULA.md", "GNU General Public License"));
    EXPECT_TRUE(holds("README.md", "Tervalin"));
    EXPECT_TRUE(holds("docs/keyboard.md", "Super"));
    EXPECT_TRUE(holds("packaging/changelog.in", "/usr/bin/tervalin"));
    EXPECT_TRUE(holds("cmake/TervalinPackage.cmake", "Windows-style taskbar, launcher and window switcher"));
    EXPECT_TRUE(holds("cmake/TervalinPackage.cmake", "One\nswitch, Windows mode, turns them on or off"));
    EXPECT_TRUE(holds("cmake/TervalinPackage.cmake", "Puts Tervalin's file actions into the context menu"));
    EXPECT_GT(texts.size(), 2000u);

    std::vector<bool> used(allowances.size(), false);
    std::vector<std::string> faults;
    for (const Found& found : texts) {
        const std::string checked = withoutAllowedPhrases(found, used);
        for (const std::string_view word : otherSystemWordsIn(checked))
            faults.push_back(found.place + ": \"" + std::string(word) + "\" in \"" + found.text + "\"");
    }
    // One line each: a list printed whole would be cut short.
    std::string report;
    for (const std::string& fault : faults)
        report += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts speak of the other system:" << report;
    for (std::size_t index = 0; index < allowances.size(); ++index)
        EXPECT_TRUE(used[index]) << "no text needs the allowance of \"" << allowances[index].phrase << "\" in "
                                 << allowances[index].file << " any more";
}

// The other system's settings addresses are not words, so the sweep above
// does not read them: no string of the sources holds one, read as text or
// not, so that nothing can open or log one.
TEST(UserTextsTest, NoStringOfTheSourcesHoldsTheOtherSystemsSettingsAddresses)
{
    const fs::path root = TERVALIN_SOURCE_DIR;
    std::vector<std::string> faults;
    for (const fs::path& file : sourceFiles(root)) {
        for (const SourceText& literal : stringLiteralsOf(contentOf(file))) {
            if (literal.text.find("x-apple") != std::string::npos)
                faults.push_back(file.lexically_relative(root).string() + ":" + std::to_string(literal.line) + ": "
                                 + literal.text);
        }
    }
    std::string report;
    for (const std::string& fault : faults)
        report += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " strings hold a settings address of the other system:" << report;
}

} // namespace
} // namespace tervalin::testing
