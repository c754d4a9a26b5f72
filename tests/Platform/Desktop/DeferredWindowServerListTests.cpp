// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/DeferredWindowServerList.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Making the X session's window list scans the installed applications'
// desktop entries: the window capture's list is made where it is first
// read, on the list's queue, never where the picker is set up on the main
// thread, and only once.
TEST(DeferredWindowServerList, IsMadeOnceWhereItIsFirstRead)
{
    VirtualScheduler scheduler;
    const auto listQueue = scheduler.makeSerialQueue("window-list");
    std::vector<bool> madeOnListQueue;
    const DeferredWindowServerList list([&]() -> std::unique_ptr<WindowServerList> {
        madeOnListQueue.push_back(listQueue->isCurrent());
        auto server = std::make_unique<SimWindowServerList>();
        server->open({.ownerPID = 42, .width = 640, .height = 480});
        return server;
    });
    EXPECT_TRUE(madeOnListQueue.empty());
    std::vector<std::size_t> listed;
    for (int reading = 0; reading < 2; ++reading)
        listQueue->async([&] { listed.push_back(list.copyWindowInfo(0)->asArray().size()); });
    scheduler.runUntilIdle();
    EXPECT_EQ(madeOnListQueue, std::vector<bool>{true});
    EXPECT_EQ(listed, (std::vector<std::size_t>{1, 1}));
}

// A making that fails (the X server did not answer) is tried again at the
// next reading, not given up for good.
TEST(DeferredWindowServerList, AMakingThatThrowsIsTriedAgain)
{
    int makings = 0;
    const DeferredWindowServerList list([&makings]() -> std::unique_ptr<WindowServerList> {
        if (++makings == 1)
            throw std::runtime_error("no answer");
        return std::make_unique<SimWindowServerList>();
    });
    EXPECT_THROW(list.copyWindowInfo(0), std::runtime_error);
    EXPECT_TRUE(list.copyWindowInfo(0));
    EXPECT_TRUE(list.copyWindowInfo(0));
    EXPECT_EQ(makings, 2);
}

} // namespace
} // namespace platform
