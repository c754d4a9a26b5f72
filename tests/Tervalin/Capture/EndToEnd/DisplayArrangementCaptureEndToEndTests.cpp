// Captures and our capture panels on monitors of different sizes, the
// primary one anywhere, with Qt scaled and not: what a capture holds is
// exactly the X server's pixels of what was selected, also across the
// boundary between two monitors, and the action bar and the toast stay on
// a monitor.

#include "X11Session.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::testing {
namespace {

struct Arrangement {
    const char* name;
    std::vector<X11Rect> monitors;
    std::size_t primary;
    int scale;
    // Scaled through the X resources (Xft.dpi) rather than QT_SCALE_FACTOR.
    bool byResources = false;
};

const std::vector<X11Rect> shortThenPrimary{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
const std::vector<X11Rect> primaryThenShort{{0, 0, 2560, 1440}, {2560, 0, 1920, 1080}};
const std::vector<X11Rect> wideThenTallPrimary{{0, 480, 2560, 1440}, {2560, 0, 1080, 1920}};

const std::vector<Arrangement> arrangements{
    {"ShortThenPrimary", shortThenPrimary, 1, 1},        {"PrimaryThenShort", primaryThenShort, 0, 1},
    {"WideThenTallPrimary", wideThenTallPrimary, 1, 1},  {"ShortThenPrimaryScaled", shortThenPrimary, 1, 2},
    {"PrimaryThenShortScaled", primaryThenShort, 0, 2}, {"WideThenTallPrimaryScaled", wideThenTallPrimary, 1, 2},
    {"ShortThenPrimaryScaledByXftDpi", shortThenPrimary, 1, 2, true},
};

bool inside(int x, int y, const X11Rect& rect)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

bool inside(const X11Rect& inner, const X11Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// How many pixels of the picture differ from the screen's, row by row.
std::size_t differences(const QImage& shot, const std::vector<std::uint32_t>& screen)
{
    std::size_t count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFFu) != screen[static_cast<std::size_t>(y) * shot.width() + x];
    return count;
}

class DisplayArrangementCaptureEndToEndTest : public ::testing::TestWithParam<Arrangement> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options = X11SessionOptions::arranged(GetParam().monitors, GetParam().primary);
        if (GetParam().byResources)
            options.resources = "Xft.dpi:\t" + std::to_string(96 * GetParam().scale) + "\n";
        session_.emplace(options);
        fifo_ = session_->directory() / "snip-commands";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        shots_ = session_->directory() / "shots";
        std::filesystem::create_directories(shots_);
    }

    // Where the first two monitors meet, and a height both span.
    int boundary() const { return GetParam().monitors[0].x + GetParam().monitors[0].width; }
    int commonTop() const { return std::max(GetParam().monitors[0].y, GetParam().monitors[1].y) + 120; }

    std::map<std::string, std::string> scaled() const
    {
        if (GetParam().byResources)
            return {{"QT_QPA_PLATFORM", "xcb"}};
        return {{"QT_QPA_PLATFORM", "xcb"}, {"QT_SCALE_FACTOR", std::to_string(GetParam().scale)}};
    }

    // A red client ending at the boundary and a green one starting there,
    // placed in pixels whatever the X resources say.
    void startClients()
    {
        const int top = commonTop() - 50;
        for (const auto& [name, colour, x] : {std::tuple("Red", "#cc2233", boundary() - 400),
                                             std::tuple("Green", "#22aa44", boundary())}) {
            session_->startClient({X11Session::windowClientPath().string(), "--class", name, "--window-title", name,
                                   "--color", colour, "--size", "400x300", "--position",
                                   std::to_string(x) + "," + std::to_string(top)},
                                  {{"QT_QPA_PLATFORM", "xcb"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}}, name);
            ASSERT_TRUE(session_->waitForActiveClass(name)) << session_->logs();
        }
    }

    void startSnipClient()
    {
        session_->startClient({SNIP_CLIENT, "--commands", fifo_.string(), "--folder", shots_.string()}, scaled(),
                              "snip");
        ASSERT_TRUE(eventually([&] { return log().find("ready") != std::string::npos; })) << session_->logs();
    }

    std::string log() const { return X11Session::readText(session_->directory() / "snip.log"); }

    std::vector<std::string> lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::istringstream text(log());
        for (std::string line; std::getline(text, line);)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }

    void send(const std::string& command)
    {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string line = command + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

    bool overlayShown() const
    {
        const auto& state = session_->state();
        return std::ranges::any_of(state.shownPopups(),
                                   [&state](xcb_window_t window) { return state.title(window) == "Tervalin Capture"; });
    }

    void capture(const std::string& command)
    {
        send(command);
        ASSERT_TRUE(eventually([&] { return overlayShown() && session_->state().keyboardIsGrabbed(); }))
            << session_->logs();
    }

    std::optional<QImage> savedShot(std::size_t count)
    {
        if (!eventually([&] { return lines("saved ").size() >= count; }))
            return std::nullopt;
        QImage image(QString::fromStdString(lines("saved ")[count - 1]));
        if (image.isNull())
            return std::nullopt;
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    std::pair<int, int> lastPoint(const std::string& prefix)
    {
        std::pair<int, int> point;
        EXPECT_TRUE(eventually([&] { return !lines(prefix).empty(); })) << log();
        const auto found = lines(prefix);
        if (!found.empty())
            std::istringstream(found.back()) >> point.first >> point.second;
        return point;
    }

    // Cancel on the action bar, and the overlay gone with its grabs.
    void cancel(std::size_t count)
    {
        EXPECT_TRUE(eventually([&] { return lines("button Cancel ").size() >= count; })) << log();
        const auto at = lastPoint("button Cancel ");
        session_->input().movePointer(at.first, at.second);
        session_->input().click(1);
        session_->input().sync();
        EXPECT_TRUE(eventually([&] { return !overlayShown() && !session_->state().keyboardIsGrabbed(); }))
            << session_->logs();
    }

    std::optional<X11Session> session_;
    std::filesystem::path fifo_;
    std::filesystem::path shots_;
};

TEST_P(DisplayArrangementCaptureEndToEndTest, ARegionAcrossTheBoundaryAndEachFullScreenAreTheScreensOwnPixels)
{
    startClients();
    startSnipClient();
    auto& input = session_->input();

    // Half on each monitor, half red and half green.
    const X11Rect region{boundary() - 100, commonTop(), 200, 80};
    const auto before = session_->state().screenPixels(region);
    ASSERT_EQ(before.size(), 200u * 80u);
    capture("region");
    input.movePointer(region.x, region.y);
    input.pressButton(1);
    for (int step = 1; step <= 4; ++step)
        input.movePointer(region.x + region.width * step / 4, region.y + region.height * step / 4);
    input.releaseButton(1);
    input.sync();
    const auto shot = savedShot(1);
    ASSERT_TRUE(shot) << session_->logs();
    EXPECT_EQ(shot->size(), QSize(region.width, region.height));
    EXPECT_EQ(differences(*shot, before), 0u);
    EXPECT_EQ(shot->pixel(10, 70) & 0xFFFFFFu, 0xCC2233u) << "the left monitor's part";
    EXPECT_EQ(shot->pixel(190, 70) & 0xFFFFFFu, 0x22AA44u) << "the right monitor's part";
    const auto bar = lastPoint("bar ");
    EXPECT_TRUE(inside(bar.first, bar.second, GetParam().monitors[1]))
        << "the bar on the monitor the drag ended on, at " << bar.first << ", " << bar.second;
    cancel(1);

    std::size_t shots = 1;
    for (const X11Rect& monitor : GetParam().monitors) {
        SCOPED_TRACE("monitor " + ::testing::PrintToString(monitor));
        input.movePointer(monitor.x + monitor.width - 20, monitor.y + monitor.height - 20);
        input.sync();
        const auto screen = session_->state().screenPixels(monitor);
        capture("full");
        const auto whole = savedShot(++shots);
        ASSERT_TRUE(whole) << session_->logs();
        EXPECT_EQ(whole->size(), QSize(monitor.width, monitor.height));
        EXPECT_EQ(differences(*whole, screen), 0u);
        const auto top = lastPoint("bar ");
        EXPECT_TRUE(inside(top.first, top.second, monitor)) << "the bar at " << top.first << ", " << top.second;
        cancel(shots);
    }
}

TEST_P(DisplayArrangementCaptureEndToEndTest, TheToastStaysOnThePrimaryMonitor)
{
    auto& toast = session_->startClient({TOAST_CLIENT}, scaled(), "toast");
    ASSERT_TRUE(eventually([&] { return X11Session::readText(session_->directory() / "toast.log").find("shown") !=
                                        std::string::npos; }))
        << session_->logs();
    std::optional<X11Rect> frame;
    ASSERT_TRUE(eventually([&] {
        for (const xcb_window_t window : session_->state().shownPopups())
            if (session_->state().title(window) == "Tervalin Toast")
                frame = session_->state().geometry(window);
        return frame.has_value();
    })) << session_->logs();
    const X11Rect& primary = GetParam().monitors[GetParam().primary];
    EXPECT_TRUE(inside(*frame, primary)) << "at " << ::testing::PrintToString(*frame);
    EXPECT_NEAR(frame->x + frame->width / 2, primary.x + primary.width / 2, 2) << "centred on it";
    toast.terminate();
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DisplayArrangementCaptureEndToEndTest, ::testing::ValuesIn(arrangements),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tervalin::testing
