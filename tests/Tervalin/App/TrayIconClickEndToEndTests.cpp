// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "Platform/X11/X11Connection.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;

constexpr int iconWidth = 22;
constexpr int iconHeight = 30;

// A system tray as trayer makes one, of windows the test owns (which no
// window manager takes): a tray window, in it one socket window per icon,
// in each socket an icon of the application's class. With a passive grab
// it holds each press on it, as the window manager holds a click on a dock,
// and passes it on once it has done what it was told to do first.
class FakeTray {
public:
    // The tray at `place`, its sockets at these offsets in it from the left
    // (icons from left to right).
    FakeTray(const X11Session& session, X11Rect place, const std::vector<int>& socketsAt)
        : connection_(platform::X11Connection::open(session.display()))
    {
        xcb_connection_t* c = connection_->get();
        tray_ = makeWindow(connection_->root(), place);
        for (const int x : socketsAt)
            icons_.push_back(makeIcon(x));
        xcb_grab_button(c, 0, tray_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                        XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_1,
                        XCB_MOD_MASK_ANY);
        xcb_map_subwindows(c, tray_);
        xcb_map_window(c, tray_);
        connection_->sync();
        thread_ = std::thread([this] { run(); });
    }

    ~FakeTray()
    {
        stop_ = true;
        thread_.join();
    }

    xcb_window_t window() const { return tray_; }

    // From left to right.
    std::vector<xcb_window_t> icons() const
    {
        std::lock_guard lock(mutex_);
        std::vector<xcb_window_t> windows;
        for (const Icon& icon : icons_)
            windows.push_back(icon.window);
        return windows;
    }

    int presses(xcb_window_t icon) const
    {
        std::lock_guard lock(mutex_);
        const auto found = presses_.find(icon);
        return found != presses_.end() ? found->second : 0;
    }

    // At the next press, before the press goes on: the icon to the right of
    // `icon` goes away and docks again at the left end, so that `icon`
    // moves one place to the right and the new one takes its place.
    void redockRightNeighbourAtNextPress(xcb_window_t icon)
    {
        std::lock_guard lock(mutex_);
        redockBeside_ = icon;
    }

private:
    struct Icon {
        xcb_window_t socket = XCB_WINDOW_NONE;
        xcb_window_t window = XCB_WINDOW_NONE;
    };

    xcb_window_t makeWindow(xcb_window_t parent, const X11Rect& place, std::uint32_t events = 0)
    {
        xcb_connection_t* c = connection_->get();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {1, events};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(place.x),
                          static_cast<std::int16_t>(place.y), static_cast<std::uint16_t>(place.width),
                          static_cast<std::uint16_t>(place.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        return window;
    }

    Icon makeIcon(int x)
    {
        Icon icon;
        icon.socket = makeWindow(tray_, {x, 1, iconWidth, iconHeight});
        icon.window = makeWindow(icon.socket, {0, 0, iconWidth, iconHeight}, XCB_EVENT_MASK_BUTTON_PRESS);
        static constexpr char windowClass[] = "tervalin\0Tervalin";
        xcb_change_property(connection_->get(), XCB_PROP_MODE_REPLACE, icon.window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof(windowClass), windowClass);
        xcb_map_window(connection_->get(), icon.window);
        return icon;
    }

    void redockRightNeighbour(xcb_window_t beside)
    {
        xcb_connection_t* c = connection_->get();
        std::lock_guard lock(mutex_);
        const auto at = std::find_if(icons_.begin(), icons_.end(), [&](const Icon& icon) { return icon.window == beside; });
        if (at == icons_.end() || std::next(at) == icons_.end())
            return;
        xcb_destroy_window(c, std::next(at)->socket);
        icons_.erase(std::next(at));
        std::vector<Icon> docked{makeIcon(1)};
        docked.insert(docked.end(), icons_.begin(), icons_.end());
        icons_ = std::move(docked);
        for (std::size_t index = 0; index < icons_.size(); ++index) {
            const std::uint32_t x = 1 + static_cast<std::uint32_t>(index) * iconWidth;
            xcb_configure_window(c, icons_[index].socket, XCB_CONFIG_WINDOW_X, &x);
        }
        xcb_map_window(c, icons_.front().socket);
    }

    void run()
    {
        xcb_connection_t* c = connection_->get();
        while (!stop_) {
            pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&readable, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                    const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
                    if (press->event == tray_) {
                        xcb_window_t beside = XCB_WINDOW_NONE;
                        {
                            std::lock_guard lock(mutex_);
                            std::swap(beside, redockBeside_);
                        }
                        if (beside != XCB_WINDOW_NONE)
                            redockRightNeighbour(beside);
                        xcb_allow_events(c, XCB_ALLOW_REPLAY_POINTER, press->time);
                    } else {
                        std::lock_guard lock(mutex_);
                        ++presses_[press->event];
                    }
                }
                free(event);
            }
            connection_->flush();
        }
    }

    std::shared_ptr<platform::X11Connection> connection_;
    xcb_window_t tray_ = XCB_WINDOW_NONE;
    mutable std::mutex mutex_;
    std::vector<Icon> icons_;
    std::map<xcb_window_t, int> presses_;
    xcb_window_t redockBeside_ = XCB_WINDOW_NONE;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class TrayIconClickEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
    }

    // Three icons along the top edge at the right, as trayer leaves them.
    std::unique_ptr<FakeTray> laidOutTray() const
    {
        const int width = 3 * iconWidth + 2;
        return std::make_unique<FakeTray>(*session, X11Rect{session->connection()->screen().width_in_pixels - width, 0,
                                                            width, iconHeight + 2},
                                          std::vector<int>{1, 1 + iconWidth, 1 + 2 * iconWidth});
    }

    std::unique_ptr<X11Session> session;
};

// The steps trayer goes through as it lays a third icon out (the newest at
// the left) on a screen 1280 wide, and where it ends. In the first two,
// every icon lies whole on the screen and apart from the others.
TEST_F(TrayIconClickEndToEndTest, TheIconsAreLaidOutOnlyOnceEachShowsWholeInsideItsTray)
{
    struct Case {
        const char* name;
        X11Rect tray;
        std::vector<int> sockets;
        bool laidOut;
    };
    const std::vector<Case> cases{
        {"widened where it was, past the screen's edge, the new socket left of it",
         {1234, 0, 68, 32},
         {-21, 1, 23},
         false},
        {"moved to its place, the new socket still left of it", {1212, 0, 68, 32}, {-21, 1, 23}, false},
        {"two sockets in one place", {1212, 0, 68, 32}, {1, 23, 23}, false},
        {"laid out", {1212, 0, 68, 32}, {1, 23, 45}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const FakeTray tray(*session, row.tray, row.sockets);
        const testing::TrayLayout layout = testing::trayLayout(*session, tray.window());
        ASSERT_EQ(layout.icons.size(), row.sockets.size()) << layout;
        EXPECT_EQ(layout.laidOut(), row.laidOut) << layout;
    }
}

// The click: the icon to the right of the one clicked goes away and
// docks again at the left end while the window manager holds the press, so
// the press goes to the new icon where the clicked one was. A user sees the
// icon one place further right and clicks it there.
TEST_F(TrayIconClickEndToEndTest, AClickLostToAnIconThatMovedIsGivenAgainWhereTheIconIsNow)
{
    const auto tray = laidOutTray();
    const xcb_window_t clicked = tray->icons().front();
    tray->redockRightNeighbourAtNextPress(clicked);

    EXPECT_TRUE(testing::clickTrayIcon(*session, tray->window(), clicked, [&] { return tray->presses(clicked) > 0; },
                                       20s));
    EXPECT_EQ(tray->presses(clicked), 1);
    const auto icons = tray->icons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1], clicked) << "one place further right";
    EXPECT_EQ(tray->presses(icons[0]), 1) << "the first press went to the icon docked where the clicked one was";
}

// A click that comes to nothing while the tray stays as it was is a failure
// of what was clicked: it says where the tray and every icon were at the
// click and are at the end.
TEST_F(TrayIconClickEndToEndTest, AClickThatComesToNothingNamesTheTrayAndEveryIconAtTheClickAndAfter)
{
    const auto tray = laidOutTray();
    const auto icons = tray->icons();
    // Nothing is to come of it, so the whole limit passes; it counts from
    // the click, and what the message says does not hang on its length.
    const auto result = testing::clickTrayIcon(*session, tray->window(), icons[1], [] { return false; }, 5s);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (auto at = message.find(text); at != std::string::npos; at = message.find(text, at + 1))
            ++found;
        return found;
    };
    const int right = session->connection()->screen().width_in_pixels;
    std::ostringstream trayPlace;
    trayPlace << "the tray at " << X11Rect{right - 68, 0, 68, 32};
    EXPECT_EQ(count(trayPlace.str()), 2u) << message;
    for (std::size_t index = 0; index < icons.size(); ++index) {
        std::ostringstream iconPlace;
        iconPlace << "window 0x" << std::hex << icons[index] << std::dec << " at "
                  << X11Rect{right - 68 + 1 + static_cast<int>(index) * iconWidth, 1, iconWidth, iconHeight};
        EXPECT_EQ(count(iconPlace.str()), 2u) << message;
    }
    // One click, where the icon was: a click on the next icon, given once
    // the helper is done, reaches the tray after every click of the helper.
    session->input().movePointer(right - 68 + 1 + 2 * iconWidth + iconWidth / 2, 1 + iconHeight / 2);
    session->input().click(1);
    session->input().sync();
    ASSERT_TRUE(tervalin::testing::eventually([&] { return tray->presses(icons[2]) == 1; })) << message;
    EXPECT_EQ(tray->presses(icons[1]), 1) << "one click, where the icon was";
}

} // namespace
} // namespace tervalin::app
