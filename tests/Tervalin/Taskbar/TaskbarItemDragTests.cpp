// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Tervalin/Taskbar/TaskbarItemDrag.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::TaskbarWorld;
using testing::windowRecord;

// Checks how dragging a button along the strip picks the place it would drop into, and what the
// drop saves. The tests feed the drag a key, a movement in x and y, the index the item started
// from, the strip's direction and the item count, then read back the insertion index and the
// neighbours' offsets. One key holds the drag until it is finished or reset. A fixture joins the
// drag to a simulated taskbar, so that a drop can be compared with the strip's order and the saved
// configuration.
struct ThresholdCase {
    bool vertical;
    double along;
    int insertion;
};

class DragThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(DragThresholdTest, TheInsertionMovesOnAfterThreeQuartersOfASlot)
{
    const auto [vertical, along, insertion] = GetParam();
    TaskbarItemDrag drag;
    // The item starts at index 1 of four, which leaves it room to move either way.
    drag.update("a", 0, 0, 1, vertical, 4);
    drag.update("a", vertical ? 0 : along, vertical ? along : 0, 1, vertical, 4);
    EXPECT_EQ(drag.insertionIndex(), insertion);
    EXPECT_EQ(drag.translation(), along);
}

// Three quarters of a slot is 39 on a horizontal strip, whose pitch is 52, and 36 on a side strip,
// whose pitch is 48. The threshold itself is not enough: 39 leaves the insertion at 1, 40 makes it
// 2 and -40 makes it 0.
INSTANTIATE_TEST_SUITE_P(Pitches, DragThresholdTest,
                         ::testing::Values(ThresholdCase{false, 39, 1}, ThresholdCase{false, 40, 2},
                                           ThresholdCase{false, -39, 1}, ThresholdCase{false, -40, 0},
                                           ThresholdCase{true, 36, 1}, ThresholdCase{true, 37, 2},
                                           ThresholdCase{true, 36, 1}));

TEST(TaskbarItemDrag, TheWayBackNeedsAQuarterSlotOfHysteresis)
{
    for (const bool vertical : {false, true}) {
        const double pitch = TaskbarItemDrag::pitch(vertical);
        TaskbarItemDrag drag;
        const auto move = [&](double along) { drag.update("a", vertical ? 0 : along, vertical ? along : 0, 0, vertical, 3); };
        move(0.75 * pitch + 1);
        ASSERT_EQ(drag.insertionIndex(), 1);
        // On a horizontal strip this is 13.5, between the way back's threshold of 13 and the way
        // out's of 39. In that gap the insertion keeps its value, so a pointer trembling around 39
        // does not flip it to and fro.
        move(0.25 * pitch + 0.5);
        EXPECT_EQ(drag.insertionIndex(), 1) << "13 pt (12 pt on a side strip) is not yet back";
        move(0.25 * pitch - 0.5);
        EXPECT_EQ(drag.insertionIndex(), 0);
    }
}

TEST(TaskbarItemDrag, AMovementMostlyAcrossTheStripBeginsNoDragButALaterOneAlongItDoes)
{
    TaskbarItemDrag drag;
    EXPECT_FALSE(drag.update("a", 5, 20, 0, false, 3));
    EXPECT_FALSE(drag.isDragging());
    // Movements are totals since the gesture began, not steps: the translation ends at 20, not at
    // 5 + 20. Moving as far along the strip as across it is enough to begin.
    drag.update("a", 20, 20, 0, false, 3);
    EXPECT_TRUE(drag.isDragged("a"));
    EXPECT_EQ(drag.originIndex(), 0);
    EXPECT_EQ(drag.translation(), 20);

    drag.update("b", 200, 0, 2, false, 3);
    EXPECT_EQ(drag.insertionIndex(), 0) << "another item's gesture is ignored while one is dragged";
    EXPECT_TRUE(drag.isDragged("a"));
}

TEST(TaskbarItemDrag, TheItemsBetweenOriginAndInsertionStandExactlyOnePitchAside)
{
    TaskbarItemDrag drag;
    drag.update("b", 0, 0, 1, false, 5);
    // Two slots are 104, which takes the item from 1 to 3. Items 2 and 3 move back one pitch to
    // fill its place, while 0 and 4 lie outside that range.
    drag.update("b", 2 * 52, 0, 1, false, 5);
    ASSERT_EQ(drag.insertionIndex(), 3);
    EXPECT_EQ(drag.offset(0, false), 0);
    EXPECT_EQ(drag.offset(2, false), -52);
    EXPECT_EQ(drag.offset(3, false), -52);
    EXPECT_EQ(drag.offset(4, false), 0);

    TaskbarItemDrag back;
    back.update("d", 0, 0, 3, true, 5);
    // The other way, -96 on a side strip takes the item from 3 to 1, so 1 and 2 move forward by
    // 48. The dragged item's own offset stays 0, as its movement is the translation.
    back.update("d", 0, -2 * 48, 3, true, 5);
    ASSERT_EQ(back.insertionIndex(), 1);
    EXPECT_EQ(back.offset(0, true), 0);
    EXPECT_EQ(back.offset(1, true), 48);
    EXPECT_EQ(back.offset(2, true), 48);
    EXPECT_EQ(back.offset(3, true), 0);
}

class DropTest : public ::testing::Test {
protected:
    DropTest()
    {
        world.agentReports({windowRecord(1, 10, "org.example.A", "A"), windowRecord(2, 20, "org.example.B", "B"),
                            windowRecord(3, 30, "org.example.C", "C")});
        world.refresh();
    }

    // Reads the order from the live list at each call, so a test sees the effect of a drop without
    // refreshing.
    std::vector<std::string> keys()
    {
        std::vector<std::string> order;
        for (const TaskbarItem& item : world.list().taskbarItems())
            order.push_back(item.orderKey());
        return order;
    }

    TaskbarWorld world;
    TaskbarItemDrag drag;
};

TEST_F(DropTest, DraggingTheFirstOfThreeItemsToTheEndSavesTheNewOrderAndEndsTheDrag)
{
    // Without pins or a saved order the strip falls back to sorting by name, which gives the drop
    // a known start.
    world.configure([](auto& config) { config.taskbar.pinned = {}; config.taskbar.order = {}; });
    ASSERT_THAT(keys(), ElementsAre("org.example.A", "org.example.B", "org.example.C"));
    drag.update("org.example.A", 0, 0, 0, false, 3);
    // 200 is well over three pitches of 52, more than three items have room for.
    drag.update("org.example.A", 200, 0, 0, false, 3);
    EXPECT_EQ(drag.insertionIndex(), 2) << "clamped to the last index";
    drag.finish("org.example.A", world.list());
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.offset(1, false), 0);
    EXPECT_THAT(keys(), ElementsAre("org.example.B", "org.example.C", "org.example.A"));
    EXPECT_THAT(world.savedConfig().taskbar.order, ElementsAre("org.example.B", "org.example.C", "org.example.A"));
}

TEST_F(DropTest, ADropOnItsOriginOrWithStaleIndicesSavesNothingButStillEndsTheDrag)
{
    world.configure([](auto& config) { config.taskbar.order = {"org.example.C"}; });
    const auto before = world.savedConfig().taskbar.order;

    drag.update("org.example.C", 0, 0, 0, false, 3);
    // 30 is short of the 39 needed to leave the slot, so origin and insertion are both 0 at the
    // drop.
    drag.update("org.example.C", 30, 0, 0, false, 3);
    drag.finish("org.example.C", world.list());
    EXPECT_FALSE(drag.isDragging());

    drag.update("org.example.B", 0, 0, 2, false, 3);
    // The count grows from 3 to 5 in mid-drag. That lets 60 reach index 3, where a count of 3
    // would have held it at 2.
    drag.update("org.example.B", 60, 0, 2, false, 5);
    ASSERT_EQ(drag.insertionIndex(), 3);
    drag.finish("org.example.B", world.list());
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(world.savedConfig().taskbar.order, before);
}

TEST(TaskbarItemDrag, WithOneItemTheInsertionStaysAtZeroAndResetClearsEverything)
{
    TaskbarItemDrag drag;
    drag.update("a", 0, 0, 0, false, 1);
    drag.update("a", 300, 0, 0, false, 1);
    EXPECT_EQ(drag.insertionIndex(), 0);
    drag.reset();
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.translation(), 0);
    EXPECT_FALSE(drag.originIndex().has_value());
    EXPECT_FALSE(drag.insertionIndex().has_value());
}

} // namespace
} // namespace tervalin::app
