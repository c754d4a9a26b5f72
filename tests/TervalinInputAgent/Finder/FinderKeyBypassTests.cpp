// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderKeyBypass.h"

#include "tests/TervalinInputAgent/Finder/FinderTestWorld.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::InputEvent;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::seconds;
using vantrel::core::EffectiveConfig;

// Plays key presses through a simulated tap and checks which ones reach Finder as typed and which
// ones the keyboard remapping changes. The fixture's tap handler asks the bypass first and hands a
// key to the remap session when the bypass doesn't accept it. A table of cases varies focus,
// settings and the application in front, and compares both the delivered events and whether
// Accessibility was queried. The remaining tests count queries against the virtual clock, to pin
// down how long an answer is remembered and how long a query may wait. Queries made during setup
// are cleared before the counting starts.
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t f2 = 120;
constexpr std::uint16_t forwardDelete = 117;
constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escape = 53;
constexpr std::uint16_t o = 31;
constexpr std::uint64_t cmd = InputEventFlags::command;

std::vector<InputEvent> press(std::uint16_t key, std::uint64_t flags = 0)
{
    return {InputEvent::keyboard(key, true, flags), InputEvent::keyboard(key, false, flags)};
}

// The members are public because the case table's free lambdas and the static helpers of the
// derived class reach into the fixture from outside. Their order matters: ax refers into world,
// and the elements below are created through ax.
class FinderKeyBypassTest : public ::testing::Test {
public:
    FinderWorld world;
    platform::SimAccessibility& ax = world.accessibility;
    platform::AccessibilityElement finder = ax.addApplication(finderPID, "Finder");
    FinderWindow window = FinderWindow::add(ax, finder);
    platform::AccessibilityElement searchField =
        ax.addElement(window.toolbar, framed("AXSearchField", {{900, 112}, {180, 24}}));
    FinderKeyBypass bypass{world.scheduler, world.workspace, ax};
    vantrel::core::KeyboardRemapSession remapSession;

protected:
    void SetUp() override
    {
        // Finder is in front and its file list has the focus by default, so a case without a setUp
        // describes a key pressed in the list.
        world.workspace.activate(finderApp);
        ax.focus(window.list);
        // The end of the event handler: keys that the bypass accepts pass
        // as typed, the others go through the keyboard remapping.
        world.installTap([this](InputEventType, InputEvent& event, const EffectiveConfig& cfg) {
            // The bypass has to be asked before the remapping, since a key typed into a text field
            // would otherwise already have become a shortcut.
            if (bypass.accepts(event, cfg))
                return &event;
            return &remapSession.remap(event, cfg);
        });
    }

    std::size_t queryCount() const { return ax.queries().size(); }
};

struct BypassCase {
    std::string name;
    // May be null. It can change the simulated world and the configuration alike, and runs before
    // the configuration is put in force.
    std::function<void(FinderKeyBypassTest&, EffectiveConfig&)> setUp;
    std::uint16_t key;
    // What reaches Finder for the key's press.
    std::vector<InputEvent> delivered;
    // False demands that not a single query was made, true that there was at least one.
    bool asksAccessibility;
};

class FinderKeyBypasses : public FinderKeyBypassTest, public ::testing::WithParamInterface<BypassCase> {
public:
    static void focusRename(FinderKeyBypassTest& test, EffectiveConfig&) { test.ax.focus(test.window.nameField); }
    static void focusSearch(FinderKeyBypassTest& test, EffectiveConfig&) { test.ax.focus(test.searchField); }
};

TEST_P(FinderKeyBypasses, TextFieldsKeepTheirKeysAndUndecidedFocusCountsAsText)
{
    auto cfg = finderConfig();
    // Calling an empty std::function throws, so cases without a setUp skip this.
    if (GetParam().setUp)
        GetParam().setUp(*this, cfg);
    // Comes after setUp, which edits this local cfg.
    world.setConfig(cfg);
    ax.clearQueries();

    world.play(press(GetParam().key));
    EXPECT_EQ(world.input.delivered(), GetParam().delivered);
    // A remapped key is replaced, not dropped, so nothing counts as swallowed in any case.
    EXPECT_TRUE(world.input.swallowed().empty());
    EXPECT_EQ(queryCount() > 0, GetParam().asksAccessibility);
}

// Return in the list is delivered as Command with key 31, and forward delete as Command with key
// 51. When the focus can't be determined, as in the last four cases, Return arrives unchanged
// although Accessibility was asked. Where a setting or the application in front already decides,
// the key also arrives unchanged, but without a query.
const std::vector<BypassCase> bypassCases{
    {"ReturnInTheFileListOpens", nullptr, returnKey, press(o, cmd), true},
    {"ForwardDeleteInTheFileListTrashes", nullptr, forwardDelete, press(deleteKey, cmd), true},
    {"ReturnWhileRenaming", FinderKeyBypasses::focusRename, returnKey, press(returnKey), true},
    {"F2WhileRenaming", FinderKeyBypasses::focusRename, f2, press(f2), true},
    {"ForwardDeleteInTheSearchField", FinderKeyBypasses::focusSearch, forwardDelete, press(forwardDelete), true},
    {"ReturnWithRenameAndOpenOff",
     [](FinderKeyBypassTest& test, EffectiveConfig& cfg) {
         // With the rename field focused, Return would arrive unchanged even with the setting on.
         // The difference lies in the last column: with the setting off, the focus isn't asked for
         // at all.
         FinderKeyBypasses::focusRename(test, cfg);
         cfg.finder.f2RenameEnterOpen = false;
     },
     returnKey, press(returnKey), false},
    {"F2WithRenameAndOpenOff",
     [](FinderKeyBypassTest&, EffectiveConfig& cfg) { cfg.finder.f2RenameEnterOpen = false; }, f2, press(f2), false},
    {"ForwardDeleteWithDeleteToTrashOff",
     [](FinderKeyBypassTest& test, EffectiveConfig& cfg) {
         FinderKeyBypasses::focusSearch(test, cfg);
         cfg.finder.deleteToTrash = false;
     },
     forwardDelete, press(forwardDelete), false},
    {"EscapeIsNeverAsked", FinderKeyBypasses::focusRename, escape, press(escape), false},
    {"DeleteIsNeverAsked", FinderKeyBypasses::focusRename, deleteKey, press(deleteKey), false},
    {"WindowsModeOff", [](FinderKeyBypassTest&, EffectiveConfig& cfg) { cfg.windowsMode = false; }, returnKey,
     press(returnKey), false},
    {"KillSwitchEngaged", [](FinderKeyBypassTest&, EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; },
     returnKey, press(returnKey), false},
    {"AnotherApplicationInFront",
     [](FinderKeyBypassTest&, EffectiveConfig& cfg) { cfg.frontmostBundleID = "com.apple.Preview"; }, returnKey,
     press(returnKey), false},
    {"WorkspaceAlreadyMovedOn", [](FinderKeyBypassTest& test, EffectiveConfig&) { test.world.workspace.activate(previewApp); },
     returnKey, press(returnKey), false},
    {"NoFocusedElement", [](FinderKeyBypassTest& test, EffectiveConfig&) { test.ax.clearFocus(finderPID); },
     returnKey, press(returnKey), true},
    {"FocusedElementWithoutRole",
     [](FinderKeyBypassTest& test, EffectiveConfig&) { test.ax.removeAttribute(test.window.list, "AXRole"); },
     returnKey, press(returnKey), true},
    {"FinderNotAnswering",
     [](FinderKeyBypassTest& test, EffectiveConfig&) {
         // An endless delay means that the query ends by its timeout and not by an answer.
         test.ax.setResponseDelay(test.finder, platform::Duration::max());
     },
     returnKey, press(returnKey), true},
    {"NotTrusted", [](FinderKeyBypassTest& test, EffectiveConfig&) { test.world.trust->setAccessibilityTrusted(false); },
     returnKey, press(returnKey), true},
};

// The case name becomes part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FinderKeyBypasses, ::testing::ValuesIn(bypassCases),
                         [](const ::testing::TestParamInfo<BypassCase>& param) { return param.param.name; });

TEST_F(FinderKeyBypassTest, TextFocusIsRememberedForFortyMilliseconds)
{
    ax.focus(window.nameField);
    ax.clearQueries();
    world.play(press(returnKey));
    // The key-down asked twice (focus, role); its key-up was answered from
    // memory.
    EXPECT_EQ(queryCount(), 2u);

    // The focus moves to the list without the bypass being told. At 39 ms the remembered text
    // answer still holds, so this Return passes as typed and the count stays at 2.
    ax.focus(window.list);
    world.scheduler.advance(std::chrono::milliseconds(39));
    world.play(press(returnKey));
    EXPECT_EQ(queryCount(), 2u);

    world.scheduler.advance(std::chrono::milliseconds(1));
    world.play(press(returnKey));
    // At 40 ms the memory has run out. The list is no text field and that answer isn't kept, so
    // key-down and key-up ask twice each: 2 + 4 = 6.
    EXPECT_EQ(queryCount(), 6u);
    EXPECT_EQ(world.input.delivered(),
              (std::vector<InputEvent>{press(returnKey)[0], press(returnKey)[1], press(returnKey)[0],
                                       press(returnKey)[1], press(o, cmd)[0], press(o, cmd)[1]}));
}

TEST_F(FinderKeyBypassTest, FileListFocusIsAskedAgainForEveryKey)
{
    ax.clearQueries();
    world.play(press(returnKey));
    world.play(press(returnKey));
    // Two presses are four events with two queries each. Only a text answer is remembered; keeping
    // this one could turn the first keys typed into a newly focused field into shortcuts.
    EXPECT_EQ(queryCount(), 8u);
}

TEST_F(FinderKeyBypassTest, EveryQueryWaitsAtMostFiftyMilliseconds)
{
    ax.focus(window.nameField);
    ax.clearQueries();
    // The result is optional: true or false when Finder answered, empty when it could not be
    // decided.
    ASSERT_EQ(bypass.finderFocusedElementIsText(), true);
    for (const auto& query : ax.queries())
        EXPECT_EQ(query.timeout, FinderKeyBypass::focusQueryTimeout) << query.attribute;

    // Finder answers the focus but its text field hangs: one wait of 50 ms
    // for each query, and no answer.
    world.scheduler.advance(seconds(1));
    // The second before this outlasts the 40 ms memory; without it the earlier answer would be
    // returned and no query made.
    ax.setResponseDelay(window.nameField, platform::Duration::max());
    ax.clearQueries();
    EXPECT_EQ(bypass.finderFocusedElementIsText(), std::nullopt);
    const auto queries = ax.queries();
    // Stops the test here on a different count, as the lines below index the second query.
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].outcome, platform::AccessibilityError::cannotComplete);
    EXPECT_EQ(queries[1].waited, FinderKeyBypass::focusQueryTimeout);
}

} // namespace
} // namespace tervalin::input_agent
