// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11RootWatcher.h"

#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/X11/X11Properties.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tervalin::testing {
namespace {

using namespace std::chrono_literals;

class X11RootWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session.emplace();
        watcher.emplace(session->display());
    }

    // Asks the window manager, as a pager does.
    void request(const char* property, std::uint32_t value)
    {
        auto& connection = *session->connection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = connection.root();
        message.type = connection.atoms().get(property);
        message.data.data32[0] = value;
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        connection.flush();
    }

    platform::ThreadScheduler scheduler;
    std::shared_ptr<platform::Queue> queue = scheduler.makeSerialQueue("test");
    std::optional<X11Session> session;
    std::optional<platform::X11RootWatcher> watcher;
};

TEST_F(X11RootWatcherTest, ADesktopSwitchIsAnnounced)
{
    std::atomic<int> switches{0};
    // The session starts with one desktop.
    request("_NET_NUMBER_OF_DESKTOPS", 2);
    ASSERT_TRUE(eventually([&] {
        return platform::X11Properties(*session->connection())
                   .cardinal(session->connection()->root(), "_NET_NUMBER_OF_DESKTOPS") == 2u;
    }));
    auto observer = watcher->observeDesktopSwitches(queue, [&] { ++switches; });
    request("_NET_CURRENT_DESKTOP", 1);
    EXPECT_TRUE(eventually([&] { return switches >= 1; })) << session->logs();
}

TEST_F(X11RootWatcherTest, PressesAnywhereAreAnnouncedUntilTheSubscriptionGoes)
{
    ASSERT_TRUE(watcher->watchesPresses());
    request("_NET_NUMBER_OF_DESKTOPS", 2);
    ASSERT_TRUE(eventually([&] {
        return platform::X11Properties(*session->connection())
                   .cardinal(session->connection()->root(), "_NET_NUMBER_OF_DESKTOPS") == 2u;
    }));
    std::atomic<int> presses{0};
    auto observer = watcher->observePointerPresses(queue, [&] { ++presses; });
    // The watcher reads the presses and the switches in the server's order
    // and hands them on to the one queue in that order: once a switch
    // asked for after the presses is heard, every press before it has been.
    std::atomic<int> switches{0};
    auto switchObserver = watcher->observeDesktopSwitches(queue, [&] { ++switches; });
    session->input().movePointer(300, 300);
    // A wheel notch scrolls; it is no press.
    session->input().click(4);
    session->input().click(1);
    session->input().sync();
    request("_NET_CURRENT_DESKTOP", 1);
    ASSERT_TRUE(eventually([&] { return switches >= 1; })) << session->logs();
    EXPECT_EQ(presses, 1);

    observer.cancel();
    session->input().click(3);
    session->input().sync();
    request("_NET_CURRENT_DESKTOP", 0);
    ASSERT_TRUE(eventually([&] { return switches >= 2; })) << session->logs();
    EXPECT_EQ(presses, 1) << "a press after the subscription went";
}

TEST(X11RootWatcherWithoutDisplay, AnnouncesNothing)
{
    platform::X11RootWatcher watcher("no-such-host:99");
    EXPECT_FALSE(watcher.watchesPresses());
}

} // namespace
} // namespace tervalin::testing
