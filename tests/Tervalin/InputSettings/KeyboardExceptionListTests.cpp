// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardExceptionList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace tervalin::input_settings {
namespace {

using platform::DesktopEntrySnapshot;
using vantrel::core::AppKeyboardPolicy;
using vantrel::core::AppKeyboardProfile;
using vantrel::core::KeyboardConfig;

// A desktop that has read its folders and knows these applications.
DesktopEntrySnapshot desktopWith(std::initializer_list<std::pair<std::string, std::string>> entries)
{
    DesktopEntrySnapshot snapshot;
    // Marks the folders as read. An exclusion missing from a read snapshot counts as not installed
    // and gets no row; in an unread one the lookup fails and the row stays, so `missing-app` would
    // be listed below without this.
    snapshot.read = true;
    // The path is put together from the id and nothing is read from disk: `kitty` gives
    // `/usr/share/applications/kitty.desktop`.
    for (const auto& [id, name] : entries)
        snapshot.installed.emplace(id, platform::DesktopEntryRecord{id, name, "/usr/share/applications/" + id + ".desktop", "", true});
    return snapshot;
}

// Reduces the rows to their ids in list order, so that one comparison checks which rows exist, how
// they are sorted and that no id is repeated.
std::vector<std::string> ids(const std::vector<KeyboardExceptionRowData>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.bundleID);
    return result;
}

// The exclusions are a vector, so their order and any doubled id reach the list under test as
// written; the profiles are a map and hold one entry per id. Every other field keeps its default.
KeyboardConfig keyboardWith(std::vector<std::string> exclusions, std::map<std::string, AppKeyboardProfile> profiles)
{
    KeyboardConfig keyboard;
    keyboard.defaultExclusions = std::move(exclusions);
    keyboard.appProfiles = std::move(profiles);
    return keyboard;
}

TEST(KeyboardExceptionListTest, ListsInstalledExclusionsAndEveryProfileOnce)
{
    const auto desktop = desktopWith({{"org.gnome.Terminal", "Terminal"}, {"kitty", "kitty"}});
    // `kitty` is named three times, twice as an exclusion and once by a profile; `missing-app` is
    // an exclusion the desktop does not know, and `gone-but-profiled` has nothing but its profile.
    const auto keyboard = keyboardWith({"org.gnome.Terminal", "missing-app", "kitty", "kitty"},
                                       {{"kitty", {AppKeyboardPolicy::windows, {}}},
                                        {"gone-but-profiled", {AppKeyboardPolicy::custom, {}}}});
    // The two exclusions come first, sorted by title without regard to case: `kitty` before
    // `Terminal`, which a plain byte comparison would turn round. The profile without an exclusion
    // follows them.
    const auto rows = keyboardExceptionRows(keyboard, desktop);
    // The uninstalled exclusion is hidden; the profiled one that is not
    // installed stays; the doubled id is listed once.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"kitty", "org.gnome.Terminal", "gone-but-profiled"}));
    // A profile's policy wins over the exclusion of the same id; an exclusion without a profile
    // shows as native.
    EXPECT_EQ(shownKeyboardPolicy(keyboard, "kitty"), AppKeyboardPolicy::windows);
    EXPECT_EQ(shownKeyboardPolicy(keyboard, "org.gnome.Terminal"), AppKeyboardPolicy::native);
    EXPECT_EQ(shownKeyboardPolicy(keyboard, "gone-but-profiled"), AppKeyboardPolicy::custom);
}

TEST(KeyboardExceptionListTest, AFailedLookupKeepsTheRowAndAnUnreadDesktopFailsEveryLookup)
{
    // Built by hand rather than with `desktopWith`, which would set `read`. An unread desktop
    // cannot tell an absent application from one not looked up yet, so the exclusion keeps its
    // row.
    DesktopEntrySnapshot unread;
    EXPECT_EQ(ids(keyboardExceptionRows(keyboardWith({"xterm"}, {}), unread)), std::vector<std::string>{"xterm"});

    // This desktop has been read, and the two ids differ only in the set that holds them: an entry
    // that could not be parsed is a failed lookup and keeps its row, a deleted one counts as not
    // installed and loses it.
    auto desktop = desktopWith({});
    desktop.unreadable.emplace("broken", "the entry could not be parsed");
    desktop.deleted.insert("hidden");
    EXPECT_EQ(ids(keyboardExceptionRows(keyboardWith({"broken", "hidden"}, {}), desktop)),
              std::vector<std::string>{"broken"});
}

TEST(KeyboardExceptionListTest, DescribesSuggestedRowsElseByTheEntrysName)
{
    // The terminal's entry is named differently from the suggested table's title, so the
    // `Terminal` expected below can only have come from the table.
    const auto desktop = desktopWith({{"org.gnome.Terminal", "GNOME Terminal"}, {"kitty", "kitty"}, {"nameless", ""}});
    const auto keyboard = keyboardWith({"org.gnome.Terminal", "kitty", "nameless"},
                                       {{"blender", {AppKeyboardPolicy::custom, {}}},
                                        {"org.example.Thing", {AppKeyboardPolicy::windows, {}}}});
    const auto rows = keyboardExceptionRows(keyboard, desktop);
    // Three exclusions and two profiles, with no id in common.
    ASSERT_EQ(rows.size(), 5u);
    // Hands out a copy of the row. The id has to be among `rows`, since the search result is
    // dereferenced without being compared with the end.
    const auto row = [&rows](const std::string& id) {
        return *std::find_if(rows.begin(), rows.end(), [&id](const auto& r) { return r.bundleID == id; });
    };
    // The suggested table describes; the flag comes from the exclusions.
    EXPECT_EQ(row("org.gnome.Terminal").title, "Terminal");
    EXPECT_EQ(row("org.gnome.Terminal").symbolName, "terminal");
    EXPECT_TRUE(row("org.gnome.Terminal").recommended);
    EXPECT_EQ(row("blender").title, "Blender");
    EXPECT_FALSE(row("blender").recommended);
    EXPECT_EQ(row("blender").reason, "A few rules you set up yourself.");

    // Outside the table the texts are general ones: an exclusion without a profile is said to keep
    // Ctrl native, a profile without an exclusion is a custom exception.
    EXPECT_EQ(row("kitty").reason, "Keeps Ctrl native for this app.");
    EXPECT_EQ(row("kitty").symbolName, "app.badge");
    EXPECT_EQ(row("nameless").title, "nameless") << "no Name: the id";
    EXPECT_EQ(row("org.example.Thing").title, "org.example.Thing") << "not installed: the id";
    EXPECT_EQ(row("org.example.Thing").reason, "Custom app exception.");
    EXPECT_EQ(row("org.example.Thing").tint,
              vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::systemSecondary));
}

TEST(KeyboardExceptionListTest, RecommendedFirstThenByTitleWithoutRegardToCase)
{
    const auto desktop = desktopWith({{"a.term", "Terminal"},
                                      {"b.iterm", "iTerm2"},
                                      {"c.blend", "Blender"},
                                      {"d.zed", "zed"},
                                      {"e.apple", "Apple"},
                                      {"f.same", "blender"}});
    // The first four are recommended and sort as Blender, blender, iTerm2, Terminal; Apple and zed
    // have only profiles and follow, although Apple would lead by title alone. Comparing bytes
    // would instead put Terminal before blender and iTerm2.
    const auto keyboard = keyboardWith({"a.term", "b.iterm", "c.blend", "f.same"},
                                       {{"d.zed", {AppKeyboardPolicy::windows, {}}},
                                        {"e.apple", {AppKeyboardPolicy::windows, {}}}});
    // Equal titles but for case keep the ids' order.
    EXPECT_EQ(ids(keyboardExceptionRows(keyboard, desktop)),
              (std::vector<std::string>{"c.blend", "f.same", "b.iterm", "a.term", "e.apple", "d.zed"}));
    // The desktop still knows six applications: being installed does not make a row, only an
    // exclusion or a profile does.
    EXPECT_TRUE(keyboardExceptionRows(keyboardWith({}, {}), desktop).empty());
}

TEST(KeyboardExceptionListTest, TheSuggestedTableAnswersItsIdsExactly)
{
    EXPECT_EQ(suggestedKeyboardExceptions().size(), 6u);
    // Compares addresses, not contents: the lookup has to return the table's own element, and the
    // table has to stay in the same place between calls. An id listed twice would fail here too,
    // as its second row would not be the one found.
    for (const auto& row : suggestedKeyboardExceptions())
        EXPECT_EQ(suggestedKeyboardException(row.bundleID), &row);
    // Differs from the table's id only in the case of one letter; an id without a match gives a
    // null pointer.
    EXPECT_EQ(suggestedKeyboardException("org.gnome.terminal"), nullptr);
    EXPECT_EQ(suggestedKeyboardException("xterm"), nullptr);
}

} // namespace
} // namespace tervalin::input_settings
