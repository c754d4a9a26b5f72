// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::TaskbarWorld;
using testing::windowRecord;
using vantrel::core::VantrelWindowRecord;

// Checks when resting the pointer on a taskbar button brings up a window preview, and what cancels
// or hides it. The tests begin and end hovers, advance a simulated clock past the half-second
// wait, and count the show and hide requests that reach a simulated agent. Two states are followed
// apart: the window hovered, set as the wait begins, and the window previewed, set once the
// request is sent. Many cases turn on one changing while the other stays.
class TaskbarPreviewsTest : public ::testing::Test {
protected:
    TaskbarPreviewsTest()
    {
        // Windows mode is one of the gates for a preview: with it off, the wait ends without a
        // request.
        world.configure([](auto& config) { config.windowsMode = true; });
        world.run();
    }

    void hover(const VantrelWindowRecord& window, const std::vector<VantrelWindowRecord>& group)
    {
        world.previews().beginTaskbarPreviewHover(window, group);
    }

    // Decodes the newest request the agent received. At least one must have arrived, since the
    // last element of an empty list is read otherwise.
    vantrel::core::TaskbarPreviewRequest lastShown() const
    {
        return vantrel::core::decodeTaskbarPreviewRequest(
            platform::json::Reader(platform::json::parse(world.agent->previews.back())));
    }

    TaskbarWorld world;
    // Inbox and draft belong to one application and form a group; page belongs to another and
    // serves as the competing button.
    VantrelWindowRecord inbox = windowRecord(42, 10, "org.example.Mail", "Mail", "inbox");
    VantrelWindowRecord draft = windowRecord(57, 10, "org.example.Mail", "Mail", "draft");
    VantrelWindowRecord page = windowRecord(70, 11, "org.example.Browser", "Browser", "page");
};

TEST(TaskbarPreviewSignatureTest, NamesTheWindowAndItsGroup)
{
    const auto a = windowRecord(42, 1, std::nullopt, "a");
    const auto b = windowRecord(57, 1, std::nullopt, "a");
    EXPECT_EQ(TaskbarPreviews::taskbarPreviewSignature(a, {a, b}), "42|42,57");
    // An empty group is taken as the window alone, giving the same text as a group of one.
    EXPECT_EQ(TaskbarPreviews::taskbarPreviewSignature(a, {}), "42|42");
}

TEST_F(TaskbarPreviewsTest, RestingHalfASecondAsksForTheGroupsPreview)
{
    hover(inbox, {inbox, draft});
    world.advance(0.49);
    EXPECT_TRUE(world.agent->previews.empty());
    // 0.49 and 0.01 make exactly half a second, so the request is due at that moment and not after
    // it.
    world.advance(0.01);
    ASSERT_EQ(world.agent->previews.size(), 1u);
    EXPECT_EQ(lastShown().window, inbox);
    EXPECT_EQ(lastShown().windows, (std::vector{inbox, draft}));
    EXPECT_EQ(world.previews().previewedWindowID(), 42u);
}

// The pointer may wander up to 50 pt while it rests; farther, it was passing
// through and the hover is forgotten.
class TaskbarPreviewTravelTest : public TaskbarPreviewsTest, public ::testing::WithParamInterface<double> {};

TEST_P(TaskbarPreviewTravelTest, APointerThatTravelledTooFarWasOnlyPassing)
{
    const double travelled = GetParam();
    // The starting point has to be in place before the hover begins, because the travel is
    // measured from there.
    world.pointer = vantrel::core::Point{100, 26};
    hover(inbox, {inbox});
    world.advance(0.25);
    // The factors 0.6 and 0.8 make the straight-line distance equal to the parameter: for 50 the
    // pointer moves 30 across and 40 up, to (130, 66).
    world.pointer = vantrel::core::Point{100 + travelled * 0.6, 26 + travelled * 0.8};
    world.advance(0.25);
    if (travelled <= 50) {
        EXPECT_EQ(world.agent->previews.size(), 1u);
        EXPECT_EQ(world.previews().hoveredWindowID(), 42u);
    } else {
        EXPECT_TRUE(world.agent->previews.empty());
        EXPECT_EQ(world.previews().hoveredWindowID(), std::nullopt);
    }
}

// 50 itself still counts as resting; 51 is the first value here that does not.
INSTANTIATE_TEST_SUITE_P(Distances, TaskbarPreviewTravelTest, ::testing::Values(49.0, 50.0, 51.0, 60.0));

TEST_F(TaskbarPreviewsTest, OnlyTheLastButtonEnteredIsPreviewedHalfASecondAfterEnteringIt)
{
    hover(inbox, {inbox, draft});
    world.advance(0.3);
    hover(page, {page});
    // 0.6 seconds after entering inbox but only 0.3 after entering page: the second hover has
    // replaced the first and started its own wait. The 0.2 that follow complete it.
    world.advance(0.3);
    EXPECT_TRUE(world.agent->previews.empty());
    world.advance(0.2);
    ASSERT_EQ(world.agent->previews.size(), 1u);
    EXPECT_EQ(lastShown().window, page);
}

TEST_F(TaskbarPreviewsTest, LeavingTheButtonWithinHalfASecondSendsNothing)
{
    hover(inbox, {inbox});
    world.advance(0.3);
    world.previews().endTaskbarPreviewHover(inbox);
    world.advance(1);
    EXPECT_TRUE(world.agent->previews.empty());
    EXPECT_EQ(world.agent->hides, 0) << "nothing was shown";
}

// Another button going away, or a click on another window, ends that
// window's hover only: the preview of the button under the pointer still
// comes.
TEST_F(TaskbarPreviewsTest, EndingAnotherWindowsHoverKeepsThePendingPreview)
{
    hover(inbox, {inbox, draft});
    world.advance(0.2);
    world.previews().endTaskbarPreviewHover(page);
    world.advance(0.3);
    ASSERT_EQ(world.agent->previews.size(), 1u);
    EXPECT_EQ(lastShown().window, inbox);
}

// Here the hovered and the previewed window differ. Ending inbox takes down its card, yet page's
// wait goes on and its preview comes half a second after it was entered.
TEST_F(TaskbarPreviewsTest, EndingTheShownWindowsHoverHidesItAndKeepsAnotherHover)
{
    hover(inbox, {inbox});
    world.advance(0.5);
    hover(page, {page});
    world.previews().endTaskbarPreviewHover(inbox);
    world.run();
    EXPECT_EQ(world.agent->hides, 1);
    EXPECT_EQ(world.previews().previewedWindowID(), std::nullopt);
    EXPECT_EQ(world.previews().hoveredWindowID(), 70u);
    world.advance(0.5);
    EXPECT_EQ(lastShown().window, page);
}

// The switch is consulted as a hover begins: the new hover is not recorded, and the card left from
// the earlier one is taken down.
TEST_F(TaskbarPreviewsTest, WithPreviewsSwitchedOffAHoverHidesWhatIsShown)
{
    hover(inbox, {inbox});
    world.advance(0.5);
    world.configure([](auto& config) { config.taskbar.hoverPreview = false; });
    hover(page, {page});
    world.advance(1);
    EXPECT_EQ(world.agent->previews.size(), 1u);
    EXPECT_EQ(world.agent->hides, 1);
    EXPECT_EQ(world.previews().hoveredWindowID(), std::nullopt);
}

// Unlike previews switched off before a hover, a gate that closes during the wait leaves the hover
// recorded. No hide is sent, since nothing was shown.
TEST_F(TaskbarPreviewsTest, GatesThatCloseDuringTheWaitOnlyStopTheShow)
{
    hover(inbox, {inbox});
    world.advance(0.2);
    world.configure([](auto& config) { config.windowsMode = false; });
    world.advance(0.3);
    EXPECT_TRUE(world.agent->previews.empty());
    EXPECT_EQ(world.previews().hoveredWindowID(), 42u);
    EXPECT_EQ(world.agent->hides, 0);
}

TEST_F(TaskbarPreviewsTest, ARefusalForgetsOnlyTheRequestItAnswers)
{
    world.agent->previewAnswer = false;
    // With answers a second late, inbox is requested at 0.5 and answered at 1.5, while page is
    // requested at 1.0. The answer to inbox thus arrives when page is already the previewed
    // window, and must not clear it.
    world.agent->replyDelay = platform::seconds(1);
    hover(inbox, {inbox});
    world.advance(0.5);
    world.agent->previewAnswer = true;
    hover(page, {page});
    world.advance(0.5);
    EXPECT_EQ(world.previews().previewedWindowID(), 70u);
    world.advance(0.5);
    EXPECT_EQ(world.previews().previewedWindowID(), 70u) << "the older refusal leaves the newer request";

    world.agent->previewAnswer = false;
    // Without the delay the refusal meets its own request, and the previewed window is cleared.
    world.agent->replyDelay = {};
    hover(inbox, {inbox});
    world.advance(0.5);
    EXPECT_EQ(world.previews().previewedWindowID(), std::nullopt);
}

// An explicit hide reaches the agent even when nothing is shown, so two calls make two hides.
// Ending a hover that has shown nothing sends none.
TEST_F(TaskbarPreviewsTest, HidingAlwaysTellsTheAgentAndCancelsThePendingShow)
{
    world.previews().hideTaskbarPreview();
    hover(inbox, {inbox});
    world.previews().hideTaskbarPreview();
    world.advance(1);
    EXPECT_EQ(world.agent->hides, 2);
    EXPECT_TRUE(world.agent->previews.empty());
    EXPECT_EQ(world.previews().hoveredWindowID(), std::nullopt);
}

// The click goes through the taskbar's actions, not the previews, and still has to take down the
// card that belongs to the clicked window.
TEST_F(TaskbarPreviewsTest, AClickOnTheHoveredWindowEndsItsHover)
{
    hover(inbox, {inbox});
    world.advance(0.5);
    world.actions().clickTaskbarWindow(inbox);
    world.run();
    EXPECT_EQ(world.agent->hides, 1);
    EXPECT_EQ(world.previews().hoveredWindowID(), std::nullopt);
}

} // namespace
} // namespace tervalin::app
