// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderPathClickController.h"

#include "tests/TervalinInputAgent/Finder/FinderTestWorld.h"

#include "Platform/Input/InputEventFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::InputEvent;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::InputPoint;
using platform::RunningApplication;
using platform::SimEventFate;
using platform::SimEventOrigin;
using platform::SimInputRecord;
using vantrel::core::EffectiveConfig;

// Plays mouse clicks on a simulated Finder window and checks when they lead to a posted Go to
// Folder shortcut. The tap handler shows each event to the controller and passes it on, so the
// clicks themselves always reach Finder. The controller does its title check later, as work on the
// scheduler, and posts the shortcut through the same simulated input. Tests that care about this
// split send the events, look, and then run the scheduler themselves. The others use play and
// check the outcome directly.
constexpr InputPoint title{FinderWindow::onTitle.x, FinderWindow::onTitle.y};
constexpr InputPoint row{FinderWindow::onRow.x, FinderWindow::onRow.y};

InputEvent down(InputPoint at, std::uint64_t flags = 0)
{
    return InputEvent::mouse(InputEventType::leftMouseDown, at, flags);
}
InputEvent dragged(InputPoint at) { return InputEvent::mouse(InputEventType::leftMouseDragged, at); }
InputEvent up(InputPoint at, std::uint64_t flags = 0) { return InputEvent::mouse(InputEventType::leftMouseUp, at, flags); }
InputPoint offset(InputPoint at, double dx, double dy) { return {at.x + dx, at.y + dy}; }

// Key 5 pressed and released, both with Command and Shift held; the tests compare events whole,
// flags included.
const std::vector<InputEvent> goToFolderShortcut{
    InputEvent::keyboard(5, true, InputEventFlags::command | InputEventFlags::shift),
    InputEvent::keyboard(5, false, InputEventFlags::command | InputEventFlags::shift),
};

class FinderPathClickTest : public ::testing::Test {
protected:
    FinderWorld world;
    platform::AccessibilityElement finder = world.accessibility.addApplication(finderPID, "Finder");
    FinderWindow window = FinderWindow::add(world.accessibility, finder);
    // The lookup below reads this list each time it is called, so a test can change what is
    // running after the controller was made.
    std::vector<RunningApplication> running{previewApp, finderApp};
    // Declared after world, whose scheduler, accessibility and input it is given, so it is also
    // destroyed before them.
    std::shared_ptr<FinderPathClickController> controller = FinderPathClickController::create(
        world.scheduler,
        [this](std::string_view bundleIdentifier) {
            std::vector<RunningApplication> matching;
            for (const auto& application : running) {
                if (application.bundleIdentifier == bundleIdentifier)
                    matching.push_back(application);
            }
            return matching;
        },
        world.accessibility, world.input);

    // The handler keeps a plain pointer to the controller, not a share in it. A test that lets go
    // of the controller early has to invalidate the tap first.
    void SetUp() override
    {
        // The handler calls the stage on every event and passes each one on.
        world.installTap([stage = controller.get()](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
            stage->handle(type, event, cfg);
            return &event;
        });
    }

    // The user's clicks reached Finder unchanged, followed by what the
    // agent posted.
    void expectDeliveredWithPosts(const std::vector<InputEvent>& clicks, const std::vector<InputEvent>& posts)
    {
        // The order is part of the check: first the device's clicks, then the posts, and no record
        // besides these.
        std::vector<SimInputRecord> expected;
        for (const auto& click : clicks)
            expected.push_back({click, SimEventOrigin::device, SimEventFate::delivered});
        for (const auto& post : posts)
            expected.push_back({post, SimEventOrigin::posted, SimEventFate::delivered});
        EXPECT_EQ(world.input.records(), expected);
        EXPECT_EQ(world.input.posted(), posts);
    }
};

struct ClickCase {
    std::string name;
    std::function<void(EffectiveConfig&)> configure;
    std::vector<InputEvent> clicks;
    // Cases that leave this out expect that nothing is posted.
    bool opensGoToFolder = false;
};

class FinderPathClicks : public FinderPathClickTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FinderPathClicks, PostsTheGoToFolderShortcutOnlyForAPlainClickOnTheTitle)
{
    auto cfg = finderConfig();
    if (GetParam().configure)
        GetParam().configure(cfg);
    world.setConfig(cfg);
    world.play(GetParam().clicks);
    expectDeliveredWithPosts(GetParam().clicks,
                             GetParam().opensGoToFolder ? goToFolderShortcut : std::vector<InputEvent>{});
}

// The slop is measured from the press. A release at (3, 4) is a distance of 5 away and still
// counts as a click, while one at 5.5 doesn't. A drag 6 away spoils the click even if the button
// is released back on the title. Modifier keys rule it out at the press as well as at the release,
// except for Caps Lock.
const std::vector<ClickCase> clickCases{
    {"PlainClick", nullptr, {down(title), up(title)}, true},
    {"WobbleWithinTheSlop", nullptr, {down(title), dragged(offset(title, 3, 3)), up(offset(title, 3, 4))}, true},
    {"CapsLockDoesNotCount", nullptr, {down(title, InputEventFlags::alphaShift), up(title)}, true},
    {"DraggedBeyondTheSlopAndBack", nullptr, {down(title), dragged(offset(title, 6, 0)), up(title)}, false},
    {"ReleasedBeyondTheSlopWithoutDrag", nullptr, {down(title), up(offset(title, 0, 5.5))}, false},
    {"ShiftAtThePress", nullptr, {down(title, InputEventFlags::shift), up(title)}, false},
    {"ControlAtThePress", nullptr, {down(title, InputEventFlags::control), up(title)}, false},
    {"OptionAtTheRelease", nullptr, {down(title), up(title, InputEventFlags::alternate)}, false},
    {"CommandAtTheRelease", nullptr, {down(title), up(title, InputEventFlags::command)}, false},
    {"OnAFileRow", nullptr, {down(row), up(row)}, false},
    {"ReleaseWithoutPress", nullptr, {up(title)}, false},
    {"WindowsModeOff", [](EffectiveConfig& cfg) { cfg.windowsMode = false; }, {down(title), up(title)}, false},
    {"KillSwitchEngaged", [](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; }, {down(title), up(title)}, false},
    {"AddressBarOff", [](EffectiveConfig& cfg) { cfg.finder.addressBar = false; }, {down(title), up(title)}, false},
    {"AnotherApplicationInFront", [](EffectiveConfig& cfg) { cfg.frontmostBundleID = "com.apple.Preview"; },
     {down(title), up(title)}, false},
};

INSTANTIATE_TEST_SUITE_P(Clicks, FinderPathClicks, ::testing::ValuesIn(clickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

// The first release comes while Preview is in front and must clear the stored press. If the press
// were kept, the second release, with Finder in front again, would complete a click and post the
// shortcut.
TEST_F(FinderPathClickTest, ReleaseAfterFinderLostTheFrontForgetsThePress)
{
    world.play({down(title)});
    auto other = finderConfig();
    other.frontmostBundleID = "com.apple.Preview";
    world.setConfig(other);
    world.play({up(title)});
    world.setConfig(finderConfig());
    world.play({up(title)});
    expectDeliveredWithPosts({down(title), up(title), up(title)}, {});
}

TEST_F(FinderPathClickTest, TitleCheckRunsOnTheControllerQueueNotTheTap)
{
    // The wait covers the tap's handling of both events, but the scheduler hasn't run yet. Any
    // query found now would have been made inside the tap callback, where a slow answer would hold
    // up the user's input.
    world.input.send({down(title), up(title)});
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_TRUE(world.accessibility.queries().empty());
    EXPECT_TRUE(world.input.posted().empty());

    world.scheduler.runUntilIdle();
    // The posted keys pass through the simulated input too, so it has to come to rest once more
    // before they are compared.
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_FALSE(world.accessibility.queries().empty());
    EXPECT_EQ(world.input.posted(), goToFolderShortcut);
}

// The click on the row posts nothing and doesn't stop the two title clicks after it. Each of those
// posts its own press and release, four key events in all.
TEST_F(FinderPathClickTest, EachClickIsCheckedInTurn)
{
    world.play({down(row), up(row), down(title), up(title), down(title), up(title)});
    std::vector<InputEvent> twice = goToFolderShortcut;
    twice.insert(twice.end(), goToFolderShortcut.begin(), goToFolderShortcut.end());
    EXPECT_EQ(world.input.posted(), twice);
}

TEST_F(FinderPathClickTest, NoRunningFinderEndsTheActionWithoutAsking)
{
    // Replaced after the controller was built: the lookup now finds no match for Finder, so there
    // is no application whose window could be asked about.
    running = {previewApp};
    world.play({down(title), up(title)});
    EXPECT_TRUE(world.input.posted().empty());
    EXPECT_TRUE(world.accessibility.queries().empty());
}

// The click qualifies here, so the failing event creation is what keeps the posted list empty.
TEST_F(FinderPathClickTest, NothingIsPostedWhenTheKeyEventsCannotBeMade)
{
    world.input.setEventCreationFails(true);
    world.play({down(title), up(title)});
    EXPECT_TRUE(world.input.posted().empty());
}

TEST_F(FinderPathClickTest, ControllerReleasedBeforeItsWorkRunsDoesNothing)
{
    world.input.send({down(title), up(title)});
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    // The tap goes first because its handler still holds the plain pointer to the controller that
    // the next line releases.
    world.tap->invalidate();
    controller.reset();
    // Runs whatever the click left in the queue. That work must neither keep the controller alive
    // nor use it once it is gone, so there is no query and no post.
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_TRUE(world.input.posted().empty());
    EXPECT_TRUE(world.accessibility.queries().empty());
}

} // namespace
} // namespace tervalin::input_agent
