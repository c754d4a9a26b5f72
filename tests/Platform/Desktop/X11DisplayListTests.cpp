// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayArrangements.h"
#include "X11Session.h"

#include "Platform/Desktop/x11/X11ChangeWatch.h"
#include "Platform/Desktop/x11/X11DisplayList.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11ReplyCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

std::ostream& operator<<(std::ostream& out, const DisplayRect& rect)
{
    return out << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
}

namespace {

using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

struct Arrangement {
    const char* name;
    std::vector<X11Rect> monitors;
    std::size_t primary;
    // What the list says: the primary display first, then the other, in
    // display space; and where that space turns over.
    std::vector<DisplayRect> frames;
    double height;
};

// Monitors of different sizes, the primary one anywhere: display space
// starts at the bottom edge of the lowest monitor, so each frame is its
// monitor's pixels turned over on one height, whichever display leads.
class X11DisplayListTest : public ::testing::TestWithParam<Arrangement> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace(X11SessionOptions::arranged(GetParam().monitors, GetParam().primary));
        displays_ = std::make_unique<X11DisplayList>(
            std::make_shared<X11EventPump>(X11Connection::open(session_->display())));
    }

    void TearDown() override { displays_.reset(); }

    std::optional<X11Session> session_;
    std::unique_ptr<X11DisplayList> displays_;
};

TEST_P(X11DisplayListTest, ThePrimaryLeadsAndEveryFrameTurnsOverOnTheLowestEdge)
{
    const auto screens = displays_->screens();
    std::vector<DisplayRect> frames;
    for (const auto& screen : screens)
        frames.push_back(screen.frame);
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_EQ(displays_->space().height, GetParam().height);
    for (std::size_t index = 0; index < screens.size(); ++index)
        EXPECT_EQ(displays_->space().flipped(screens[index].frame).y, displays_->monitors()[index].bounds.y)
            << "turned back, a frame is its monitor again";
}

// A dock along the bottom of the last monitor keeps room on that monitor
// alone, counted from the bottom of the whole screen as X counts struts.
TEST_P(X11DisplayListTest, ADockKeepsRoomOnItsOwnMonitorOnly)
{
    const X11Rect& monitor = GetParam().monitors.back();
    auto& connection = *session_->connection();
    const std::uint32_t rootHeight = [&] {
        std::uint32_t bottom = 0;
        for (const auto& each : GetParam().monitors)
            bottom = std::max(bottom, static_cast<std::uint32_t>(each.y + each.height));
        return bottom;
    }();
    const xcb_window_t dock = xcb_generate_id(connection.get());
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, dock, connection.root(),
                      static_cast<std::int16_t>(monitor.x), static_cast<std::int16_t>(monitor.y + monitor.height - 50),
                      static_cast<std::uint16_t>(monitor.width), 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const X11Properties properties(connection);
    properties.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {connection.atoms().get("_NET_WM_WINDOW_TYPE_DOCK")});
    const auto fromBottom = rootHeight - static_cast<std::uint32_t>(monitor.y + monitor.height) + 50;
    properties.setCardinals(dock, "_NET_WM_STRUT_PARTIAL",
                            {0, 0, 0, fromBottom, 0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(monitor.x),
                             static_cast<std::uint32_t>(monitor.x + monitor.width - 1)});
    xcb_map_window(connection.get(), dock);
    connection.flush();

    const std::size_t last = GetParam().primary == GetParam().monitors.size() - 1 ? 0 : 1;
    ASSERT_TRUE(tervalin::testing::eventually([&] {
        const auto screens = displays_->screens();
        return screens.size() == 2 && screens[last].visibleFrame.height == monitor.height - 50;
    })) << session_->logs();
    const auto screens = displays_->screens();
    const DisplayRect& frame = screens[last].frame;
    EXPECT_EQ(screens[last].visibleFrame, (DisplayRect{frame.x, frame.y + 50, frame.width, frame.height - 50}))
        << "only the bottom 50 pixels go";
    EXPECT_EQ(screens[1 - last].visibleFrame, screens[1 - last].frame) << "the other monitor keeps all of it";
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, X11DisplayListTest,
    ::testing::Values(
        Arrangement{"ShortAtTheOriginPrimaryRight",
                    tervalin::testing::shortThenPrimary,
                    1,
                    {{1920, 0, 2560, 1440}, {0, 360, 1920, 1080}},
                    1440},
        Arrangement{"PrimaryAtTheOriginShortRight",
                    tervalin::testing::primaryThenShort,
                    0,
                    {{0, 0, 2560, 1440}, {2560, 360, 1920, 1080}},
                    1440},
        Arrangement{"NoneAtTheOriginTallPrimaryRight",
                    tervalin::testing::wideThenTallPrimary,
                    1,
                    {{2560, 0, 1080, 1920}, {0, 0, 2560, 1440}},
                    1920}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The toolkit hears of a new scale on its own (its settings, a monitor it
// learns of late) while the X server says nothing more: on a connection that
// keeps the server's answers until it says that something changed, as the
// agents' does, the displays still give the scale as it is at each reading.
// Before the mend they gave the one read with the arrangement until some
// other change came.
TEST(X11DisplayListScaleTest, AScaleTheToolkitChangesWithNoWordOfTheServerIsReadAtOnce)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session(X11SessionOptions::arranged(tervalin::testing::primaryThenShort, 0));
    auto connection = X11Connection::open(session.display());
    connection->useReplyCache(std::make_shared<X11ReplyCache>(std::make_shared<X11ChangeWatch>(session.display())));
    std::mutex mutex;
    std::map<std::string, double> scales;
    const X11DisplayList displays(std::make_shared<X11EventPump>(connection), [&](const std::string& name) {
        std::lock_guard lock(mutex);
        return scales.contains(name) ? scales.at(name) : 1.0;
    });
    auto scalesRead = [&] {
        std::vector<double> read;
        for (const auto& screen : displays.screens())
            read.push_back(screen.backingScaleFactor);
        return read;
    };
    ASSERT_EQ(scalesRead(), (std::vector<double>{1, 1}));
    ASSERT_EQ(scalesRead(), (std::vector<double>{1, 1})) << "read again from what the server said";

    {
        std::lock_guard lock(mutex);
        scales[displays.monitors()[1].name] = 2;
    }
    EXPECT_EQ(scalesRead(), (std::vector<double>{1, 2}));
    {
        std::lock_guard lock(mutex);
        scales[displays.monitors()[0].name] = 1.5;
    }
    EXPECT_EQ(scalesRead(), (std::vector<double>{1.5, 2}));
    EXPECT_EQ(displays.mainScreen()->backingScaleFactor, 1.5);
}

} // namespace
} // namespace platform
