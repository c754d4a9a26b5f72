// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowAgentSession.h"

#include <QImage>

#include <xcb/xinput.h>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fstream>
#include <sstream>

namespace tervalin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantrel::ipc::testing::ChildProcess;
using window_agent::testing::WindowAgentSession;

constexpr int bandHeight = 48; // as our window client draws its bands

struct Capture {
    int width = 0;
    int height = 0;
    QImage image;
};

std::string readFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Scrolling captures on Xvfb with openbox and the real window agent, which
// posts the wheel clicks: our client's scroll area of numbered colour bands,
// and an xterm with three thousand lines in its scrollback. The capture runs
// in our scroll client, which sits at the application's place so that the
// agent takes its calls.
class ScrollingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_ = std::make_unique<WindowAgentSession>();
    }

    X11Session& x11() { return session_->x11(); }

    std::string logs()
    {
        std::string text = "--- scroll client\n";
        if (client_ != nullptr)
            for (const std::string& line : client_->errorLines())
                text += line + "\n";
        return text + "--- window agent\n" + session_->agentLog() + x11().logs();
    }

    void startCaptureClient()
    {
        client_ = &session_->startAgentServing(SCROLL_CLIENT, {{"QT_QPA_PLATFORM", "xcb"}});
        ASSERT_TRUE(client_->waitForLine("ready", 30s)) << logs();
        ASSERT_TRUE(eventually(
            [&] {
                client_->writeLine("health");
                return client_->waitForLine([](const std::string& line) { return line.rfind("health ", 0) == 0; },
                                            5s) == "health yes";
            },
            30s))
            << logs();
    }

    // The overlay holds the pointer device our input comes from (Qt grabs
    // the slave devices through XInput 2, which a core grab does not see).
    bool xtestPointerGrabbed()
    {
        xcb_connection_t* c = x11().connection()->get();
        auto* devices = xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
        xcb_input_device_id_t xtest = 0;
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices); devices && it.rem > 0;
             xcb_input_xi_device_info_next(&it)) {
            const std::string name(xcb_input_xi_device_info_name(it.data),
                                   static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER && name.find("XTEST") != std::string::npos)
                xtest = it.data->deviceid;
        }
        std::free(devices);
        std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS;
        auto* reply = xcb_input_xi_grab_device_reply(
            c,
            xcb_input_xi_grab_device(c, x11().connection()->root(), XCB_CURRENT_TIME, XCB_NONE, xtest,
                                     XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                     XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &mask),
            nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, xtest);
        std::free(reply);
        xcb_flush(c);
        return taken;
    }

    // Asks for a capture and drags the region once the overlay holds the
    // keyboard and the pointer.
    void startCapture(const X11Rect& region)
    {
        shot_ = x11().directory() / ("scroll-" + std::to_string(++shots_) + ".png");
        client_->writeLine("capture " + shot_.string());
        // The overlay holds both while the user selects.
        ASSERT_TRUE(eventually([&] { return x11().state().keyboardIsGrabbed() && x11().state().pointerIsGrabbed(); }))
            << logs();
        auto& input = x11().input();
        input.movePointer(region.x, region.y);
        input.pressButton(1);
        for (int step = 1; step <= 4; ++step)
            input.movePointer(region.x + region.width * step / 4, region.y + region.height * step / 4);
        input.releaseButton(1);
        input.sync();
    }

    std::optional<Capture> captured(std::chrono::seconds limit = 90s)
    {
        const auto line =
            client_->waitForLine([](const std::string& text) { return text.rfind("captured ", 0) == 0; }, limit);
        if (!line || *line == "captured none")
            return std::nullopt;
        Capture capture;
        std::istringstream(line->substr(9)) >> capture.width >> capture.height;
        capture.image = QImage(QString::fromStdString(shot_.string())).convertToFormat(QImage::Format_RGB32);
        return capture;
    }

    std::unique_ptr<WindowAgentSession> session_;
    ChildProcess* client_ = nullptr;
    fs::path shot_;
    int shots_ = 0;
};

// The band a colour of our client's bands is, if it is one.
std::optional<int> bandOf(QRgb colour)
{
    const int red = qRed(colour) - 40;
    const int green = qGreen(colour) - 40;
    if (qBlue(colour) != 160 || red < 0 || green < 0 || red % 8 != 0 || green % 8 != 0)
        return std::nullopt;
    return red / 8 + 25 * (green / 8);
}

TEST_F(ScrollingEndToEndTest, TheBandsOfAScrolledPaneFollowEachOtherWithoutGapOrRepeat)
{
    x11().startWindowClient({"--class", "Bands", "--window-title", "Bands", "--bands", "40", "--size", "500x600",
                             "--position", "300,100"},
                            "bands");
    ASSERT_TRUE(x11().waitForActiveClass("Bands")) << logs();
    const auto window = x11().state().findClient("Bands");
    ASSERT_TRUE(window);
    const auto client = x11().state().geometry(*window);
    ASSERT_TRUE(client);
    startCaptureClient();

    // From the pane's left edge, where the bands show their bare colour,
    // to well left of its scroll bar, under the menu bar.
    const X11Rect region{client->x, client->y + 80, 400, 400};
    startCapture(region);
    const auto capture = captured();
    ASSERT_TRUE(capture) << logs();
    EXPECT_EQ(capture->width, region.width);
    EXPECT_GT(capture->height, region.height + 3 * bandHeight) << "the pane was scrolled and stitched";

    // Down the bare left edge: runs of one band each.
    std::vector<std::pair<int, int>> runs; // band, rows
    for (int y = 0; y < capture->image.height(); ++y) {
        const auto band = bandOf(capture->image.pixel(2, y));
        ASSERT_TRUE(band) << "row " << y << " is no band's colour: " << std::hex << capture->image.pixel(2, y);
        if (runs.empty() || runs.back().first != *band)
            runs.emplace_back(*band, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 3u);
    for (std::size_t at = 1; at < runs.size(); ++at) {
        EXPECT_EQ(runs[at].first, runs[at - 1].first + 1) << "band " << runs[at - 1].first << " is followed by "
                                                         << runs[at].first;
        if (at + 1 < runs.size()) {
            EXPECT_EQ(runs[at].second, bandHeight) << "band " << runs[at].first << " has rows missing or repeated";
        }
    }
    // With the pane at its end, the band at the region's bottom edge.
    const int hiddenBelow = client->y + client->height - (region.y + region.height);
    EXPECT_EQ(runs.back().first, (40 * bandHeight - hiddenBelow - 1) / bandHeight) << "scrolled to the pane's end";
}

class XtermScrollingTest : public ScrollingEndToEndTest {
protected:
    // An xterm showing 1 to 3000, one a line, scrolled back `clicks` wheel
    // clicks from the end; its keys are logged.
    void startXterm(int clicks)
    {
        const fs::path numbers = x11().directory() / "numbers.txt";
        {
            std::ofstream out(numbers);
            for (int line = 1; line <= 3000; ++line)
                out << line << "\n";
        }
        keys_ = x11().directory() / "xterm-keys.log";
        x11().startClient({"xterm", "-sl", "5000", "-geometry", "60x30+40+40", "-e", X11Session::byteRecorderPath(),
                           keys_.string(), numbers.string()},
                          {}, "xterm");
        ASSERT_TRUE(x11().waitForActiveClass("XTerm")) << logs();
        // Ready once the terminal has taken all the numbers: a wheel click
        // before that would be undone by the output after it.
        ASSERT_TRUE(eventually([&] { return readFile(keys_).find("ready") != std::string::npos; })) << logs();
        const auto window = x11().state().findClient("XTerm");
        ASSERT_TRUE(window);
        terminal_ = *x11().state().geometry(*window);
        const std::string shown = pixels(terminal_);
        auto& input = x11().input();
        input.movePointer(terminal_.x + terminal_.width / 2, terminal_.y + terminal_.height / 2);
        for (int click = 0; click < clicks; ++click)
            input.click(4);
        input.sync();
        ASSERT_TRUE(eventually([&] { return pixels(terminal_) != shown; })) << "scrolled back\n" << logs();
        startCaptureClient();
    }

    // What the screen shows in `area`, as the server's bytes.
    std::string pixels(const X11Rect& area)
    {
        xcb_connection_t* c = x11().connection()->get();
        auto* reply = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x11().connection()->root(), static_cast<std::int16_t>(area.x),
                          static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                          static_cast<std::uint16_t>(area.height), ~0u),
            nullptr);
        std::string bytes;
        if (reply)
            bytes.assign(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                         static_cast<std::size_t>(xcb_get_image_data_length(reply)));
        std::free(reply);
        return bytes;
    }

    // Narrow, over the numbers: the frame matcher needs movement in at
    // least six columns of a narrow region (an eighth of a wider one), and
    // of each short number only its last digits change from line to line.
    X11Rect region() const { return {terminal_.x + 2, terminal_.y + 30, 40, 300}; }

    // How many Escapes the terminal got: the recorder's lines of "1b".
    int escapesReachingTerminal() const
    {
        std::istringstream lines(readFile(keys_));
        int escapes = 0;
        for (std::string line; std::getline(lines, line);)
            escapes += line == "1b";
        return escapes;
    }

    fs::path keys_;
    X11Rect terminal_;
};

TEST_F(XtermScrollingTest, ATerminalScrolledBackIsCapturedTallerThanTheRegion)
{
    startXterm(12);
    startCapture(region());
    const auto capture = captured();
    ASSERT_TRUE(capture) << logs();
    EXPECT_EQ(capture->width, region().width);
    EXPECT_GT(capture->height, region().height) << "the terminal was scrolled and stitched\n" << logs();
}

TEST_F(XtermScrollingTest, EscapeEndsTheCaptureWithThePartSoFarAndThenReachesTheTerminalAgain)
{
    startXterm(60);
    startCapture(region());
    ASSERT_TRUE(client_->waitForLine("still 3", 30s)) << logs();
    x11().input().tap(XKB_KEY_Escape);
    x11().input().sync();
    const auto capture = captured(30s);
    ASSERT_TRUE(capture) << "Escape hands over what was stitched\n" << logs();
    EXPECT_GT(capture->height, region().height);
    EXPECT_LT(capture->height, region().height + 60 * 5 * 13) << "it ended before the terminal's end";

    x11().input().tap(XKB_KEY_Escape);
    x11().input().sync();
    EXPECT_TRUE(eventually([&] { return escapesReachingTerminal() > 0; })) << "Escape is the terminal's again\n"
                                                                          << logs();
    // The terminal takes its keys in order: the first Escape, had it got
    // it, would be there before the second.
    EXPECT_EQ(escapesReachingTerminal(), 1) << "the capture took the first Escape";
}

} // namespace
} // namespace tervalin::testing
