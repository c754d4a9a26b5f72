// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include "TervalinWindowAgent/Snapping/DragSnapping.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tervalin::window_agent {
namespace {

using vantrel::core::Rect;
using vantrel::core::SnapRegion;
using vantrel::core::SnapZone;

// The window held by the user's pointer, as a drag by its title bar has it.
// The window may be no narrower than 800 points, more than half the
// primary display's usable width.
struct DragDesk : testing::SnappingDesktop {
    DragDesk() : SnappingDesktop({.title = "notes", .minimumSize = platform::AccessibilitySize{800, 0}}) {}

    // The pointer, in the desktop's coordinates (origin top left).
    void pointerAt(double x, double y) { world.input.warp({x, y}); }

    std::optional<bool> update()
    {
        std::optional<bool> answer;
        controller->submitAction("UpdateSnapPreview",
                                 [&] { controller->dragSnapping().updateSnapPreview([&](bool ok) { answer = ok; }); });
        world.scheduler.runUntilIdle();
        return answer;
    }

    std::optional<bool> commit()
    {
        std::optional<bool> answer;
        controller->submitAction("CommitSnapPreview",
                                 [&] { controller->dragSnapping().commitSnapPreview([&](bool ok) { answer = ok; }); });
        world.scheduler.runUntilIdle();
        return answer;
    }

    const std::optional<SnapPreviewOutline::Shown>& outline() { return controller->dragSnapping().outline().shown(); }
};

// Dragged partly past the primary display's left edge; the pointer 10
// points from that edge, inside the window's top 44 points.
constexpr Rect draggedLeft{-100, 200, 800, 600};

TEST(DragSnapping, AnUpdateAtTheLeftEdgeOutlinesTheFittedLeftHalfAndACommitSnapsTheWindowThere)
{
    DragDesk desk;
    desk.place(draggedLeft);
    desk.pointerAt(10, 110);

    EXPECT_EQ(desk.update(), true);
    ASSERT_TRUE(desk.outline());
    EXPECT_EQ(desk.outline()->zone, (SnapZone{"1", SnapRegion::leftHalf}));
    // The half is 720 points wide; the window keeps its 800.
    EXPECT_EQ(desk.outline()->frame, (Rect{0, 52, 800, 823}));
    EXPECT_EQ(desk.outline()->panelGeometry, (Rect{0, 25, 800, 823}));
    EXPECT_EQ(desk.frame(), draggedLeft);

    EXPECT_EQ(desk.commit(), true);
    EXPECT_EQ(desk.frame(), (Rect{0, 52, 800, 823}));
    EXPECT_FALSE(desk.outline());
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), draggedLeft);
    // Nothing outlined any more: nothing to commit.
    EXPECT_EQ(desk.commit(), false);
}

TEST(DragSnapping, APointerBelowTheTitleBandHidesTheOutline)
{
    DragDesk desk;
    desk.place(draggedLeft);
    desk.pointerAt(10, 110);
    ASSERT_EQ(desk.update(), true);

    desk.pointerAt(10, 150);
    EXPECT_EQ(desk.update(), false);
    EXPECT_FALSE(desk.outline());
    EXPECT_EQ(desk.commit(), false);
    EXPECT_EQ(desk.frame(), draggedLeft);
}

TEST(DragSnapping, AWindowSnappedBeforeAndDraggedAwayGetsItsSizeBackAroundWhereItIsOnce)
{
    DragDesk desk;
    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.inAction([&] {
        return desk.controller->snapping().snapFocusedWindow(vantrel::core::SnapTilingDirection::up, false);
    }));
    ASSERT_EQ(desk.frame(), (Rect{0, 52, 1440, 823}));
    // Pulled down by its title bar into the middle of the display.
    desk.place({200, 0, 1440, 823});
    desk.pointerAt(700, 90);

    // Centred on the pointer at 111.5, it lands on the nearest whole point.
    EXPECT_EQ(desk.update(), true);
    EXPECT_EQ(desk.frame(), (Rect{520, 111, 800, 600}));
    EXPECT_FALSE(desk.outline());

    desk.pointerAt(700, 260);
    EXPECT_EQ(desk.update(), false);
    EXPECT_EQ(desk.frame(), (Rect{520, 111, 800, 600}));
}

TEST(DragSnapping, WhileWindowsModeIsOffBothOnlyHideTheOutline)
{
    DragDesk desk;
    desk.place(draggedLeft);
    desk.pointerAt(10, 110);
    ASSERT_EQ(desk.update(), true);

    auto off = testing::windowsModeOn();
    off.windowsMode = false;
    desk.apply(off);
    EXPECT_FALSE(desk.outline());
    EXPECT_EQ(desk.update(), false);
    EXPECT_EQ(desk.commit(), false);
    EXPECT_FALSE(desk.outline());
    EXPECT_EQ(desk.frame(), draggedLeft);
}

TEST(DragSnapping, TurningEveryDragSnapOffHidesTheOutline)
{
    DragDesk desk;
    desk.place(draggedLeft);
    desk.pointerAt(10, 110);
    ASSERT_EQ(desk.update(), true);

    auto config = testing::windowsModeOn();
    config.snapping.edgeSnap = config.snapping.cornerSnap = config.snapping.dragTopMaximize = false;
    desk.apply(config);
    // Snap Layouts still on keeps the snap panels.
    EXPECT_TRUE(desk.outline());
    config.snapping.snapLayouts = false;
    desk.apply(config);
    EXPECT_FALSE(desk.outline());
}

TEST(DragSnapping, AnOutlineMadeStaleByAConfigurationChangeIsNeverShown)
{
    DragDesk desk;
    desk.place(draggedLeft);
    desk.pointerAt(10, 110);
    std::vector<std::optional<SnapZone>> shown;
    auto watching = desk.controller->dragSnapping().outline().observe(
        [&](const std::optional<SnapPreviewOutline::Shown>& now) {
            shown.push_back(now ? std::optional<SnapZone>(now->zone) : std::nullopt);
        });

    std::optional<bool> answer;
    desk.controller->submitAction("UpdateSnapPreview", [&] {
        desk.controller->dragSnapping().updateSnapPreview([&](bool ok) { answer = ok; });
    });
    // Windows mode goes off and on again after the update has looked, before
    // its outline reaches the main thread.
    desk.controller->submitAction("Test", [&] {
        auto off = testing::windowsModeOn();
        off.windowsMode = false;
        desk.controller->applyConfig(off);
        desk.controller->applyConfig(testing::windowsModeOn());
    });
    desk.world.scheduler.runUntilIdle();

    EXPECT_EQ(answer, false);
    EXPECT_TRUE(shown.empty());
}

} // namespace
} // namespace tervalin::window_agent
