// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/PiecePipe.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Many more pieces than the pipe holds pass from one thread to the other
// whole and in order, and the user hears the end once they are all taken.
TEST(PiecePipeTest, PiecesArriveInOrderAndThenTheEnd)
{
    PiecePipe pipe(2);
    std::thread maker([&] {
        for (int i = 0; i < 1000; ++i)
            EXPECT_TRUE(pipe.put(std::to_string(i)));
        pipe.close();
    });
    std::vector<std::string> taken;
    while (auto piece = pipe.take())
        taken.push_back(std::move(*piece));
    maker.join();
    ASSERT_EQ(taken.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(taken[static_cast<std::size_t>(i)], std::to_string(i));
    EXPECT_EQ(pipe.take(), std::nullopt);
}

// A user that stops frees a maker that waits for room, and every later put
// is refused; taking after stopping gives nothing.
TEST(PiecePipeTest, StoppingFreesAWaitingMakerAndRefusesTheRest)
{
    PiecePipe pipe(1);
    int accepted = 0;
    std::thread maker([&] {
        while (pipe.put("piece"))
            ++accepted;
        pipe.close();
    });
    ASSERT_EQ(pipe.take(), "piece");
    pipe.stop();
    maker.join();
    EXPECT_GE(accepted, 1);
    EXPECT_FALSE(pipe.put("late"));
    EXPECT_EQ(pipe.take(), std::nullopt);
}

} // namespace
} // namespace platform
