// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "TervalinWindowAgent/Scroll/ScrollPosting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tervalin::window_agent {
namespace {

using platform::InputEventField;

// Drives ScrollPosting against a simulated input world, then reads back the events that world
// recorded and where its pointer ended up. GoogleTest builds a new fixture for each test, so no
// posted event or pointer position carries over.
class ScrollPostingTest : public ::testing::Test {
protected:
    testing::WindowAgentWorld world;
    // Built from world.input, so world has to stay declared above it: members are initialised in
    // declaration order.
    ScrollPosting posting{world.input};

    std::vector<std::int64_t> postedDeltas() const
    {
        std::vector<std::int64_t> deltas;
        for (const auto& event : world.input.posted())
            deltas.push_back(event.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis1));
        return deltas;
    }
};

TEST_F(ScrollPostingTest, WarpsThePointerThereAndPostsOneScrollClampedTo32Bits)
{
    EXPECT_TRUE(posting.postScrollWheel(-120, 300.5, 200));
    // 2^40 does not fit in 32 bits: it arrives as 2147483647, and its negative below as
    // -2147483648.
    EXPECT_TRUE(posting.postScrollWheel(std::int64_t{1} << 40, 10, 20));
    EXPECT_TRUE(posting.postScrollWheel(-(std::int64_t{1} << 40), 10, 20));
    EXPECT_TRUE(posting.postScrollWheel(0, 10, 20)) << "no movement, still a scroll";

    // Comparing the whole list also proves one event per call, in call order.
    EXPECT_EQ(postedDeltas(), (std::vector<std::int64_t>{-120, std::numeric_limits<std::int32_t>::max(),
                                                         std::numeric_limits<std::int32_t>::min(), 0}));
    EXPECT_EQ(world.input.posted().front().location(), (platform::InputPoint{300.5, 200}));
    EXPECT_EQ(world.input.location(), (platform::InputPoint{10, 20})) << "the pointer stays where it went";
}

TEST_F(ScrollPostingTest, AnswersNoForAPointThatIsNotFiniteOrAScrollThatCannotBeMade)
{
    EXPECT_FALSE(posting.postScrollWheel(10, std::nan(""), 20));
    EXPECT_FALSE(posting.postScrollWheel(10, 5, std::numeric_limits<double>::infinity()));
    // Checked before the next call, whose point is finite.
    EXPECT_EQ(world.input.location(), (platform::InputPoint{0, 0})) << "the pointer did not move";
    world.input.setEventCreationFails(true);
    EXPECT_FALSE(posting.postScrollWheel(10, 5, 5));
    // Covers all three refused calls.
    EXPECT_TRUE(world.input.posted().empty());
}

} // namespace
} // namespace tervalin::window_agent
