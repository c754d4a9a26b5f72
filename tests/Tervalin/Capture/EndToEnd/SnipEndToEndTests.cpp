// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayWithoutExtension.h"
#include "KeyLog.h"
#include "SnipClientSession.h"
#include "WindowManagerRequests.h"
#include "ClientTurn.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "tests/Support/HeldTime.h"
#include "tests/Support/StoppedProcess.h"

#include <QImage>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tervalin::testing {
namespace {

constexpr std::uint32_t solidRed = 0xFFCC2233;

// The region, full-screen and last-region captures of our screenshot
// controller on Xvfb with openbox, over our solid-colour client.
class SnipEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options;
        options.width = 1600;
        options.height = 900;
        session_.emplace(options);
        snip_.emplace(*session_);
    }

    ~SnipEndToEndTest() override
    {
        if (holder_ != nullptr)
            xcb_disconnect(holder_);
    }

    // Another client takes the pointer, as a press held on its window does,
    // until letGoOfThePointer().
    void holdThePointer()
    {
        holder_ = xcb_connect(session_->display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(holder_), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder_)).data->root;
        auto* held = xcb_grab_pointer_reply(holder_,
                                            xcb_grab_pointer(holder_, 0, root, XCB_EVENT_MASK_NO_EVENT,
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                                             XCB_NONE, XCB_CURRENT_TIME),
                                            nullptr);
        ASSERT_TRUE(held != nullptr && held->status == XCB_GRAB_STATUS_SUCCESS);
        std::free(held);
    }

    void letGoOfThePointer()
    {
        xcb_ungrab_pointer(holder_, XCB_CURRENT_TIME);
        xcb_flush(holder_);
        xcb_disconnect(holder_);
        holder_ = nullptr;
    }

    void startSolidClient()
    {
        session_->startWindowClient({"--class", "Solid", "--window-title", "Solid", "--color", "#cc2233", "--size",
                                     "600x400", "--position", "300,200"},
                                    "solid");
        ASSERT_TRUE(session_->waitForActiveClass("Solid")) << session_->logs();
    }

    // Asks openbox to keep `window` off the pager and waits until it has:
    // it has then carried out every request it had before, in order.
    void waitForTheWindowManager(xcb_window_t window)
    {
        auto& connection = *session_->connection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = connection.atoms().get("_NET_WM_STATE");
        message.data.data32[0] = 1;
        message.data.data32[1] = connection.atoms().get("_NET_WM_STATE_SKIP_PAGER");
        message.data.data32[3] = 1;
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        connection.flush();
        ASSERT_TRUE(eventually([&] {
            const auto states = session_->state().wmState(window);
            return std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_PAGER") != states.end();
        })) << session_->logs();
    }

    void startSnipClient(const std::vector<std::string>& options)
    {
        ASSERT_TRUE(snip_->start(options)) << session_->logs();
    }

    // A request and the overlay up with both grabs.
    void capture(const std::string& command) { ASSERT_TRUE(snip_->capture(command)) << session_->logs(); }

    void drag(int fromX, int fromY, int toX, int toY)
    {
        auto& input = session_->input();
        input.movePointer(fromX, fromY);
        input.pressButton(1);
        for (int step = 1; step <= 4; ++step)
            input.movePointer(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
        input.releaseButton(1);
        input.sync();
    }

    void click(std::pair<int, int> at)
    {
        session_->input().movePointer(at.first, at.second);
        session_->input().click(1);
        session_->input().sync();
    }

    // The overlay gone, and the keyboard and the pointer free for another
    // client to take.
    void expectReleased(const std::string& way)
    {
        EXPECT_TRUE(eventually([&] {
            return !snip_->overlayShown() && !snip_->keyboardGrabbed() && !session_->state().pointerIsGrabbed();
        })) << way << " left the overlay or one of its grabs behind\n"
            << session_->logs();
    }

    // The first managed window with this title that is on screen.
    std::optional<xcb_window_t> shownWindowTitled(const std::string& title) const
    {
        for (const xcb_window_t window : session_->state().clientList())
            if (session_->state().title(window) == title && session_->state().isViewable(window))
                return window;
        return std::nullopt;
    }

    // What the window manager's close button does.
    void askToClose(xcb_window_t window)
    {
        xcb_connection_t* c = session_->connection()->get();
        auto& atoms = session_->connection()->atoms();
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atoms.get("WM_PROTOCOLS");
        event.data.data32[0] = atoms.get("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

    // Closes the editor that Edit opened and waits until it has gone.
    void closeEditor(std::size_t closings)
    {
        std::optional<xcb_window_t> editor;
        ASSERT_TRUE(eventually([&] { return (editor = shownWindowTitled("Pelvarin")).has_value(); }))
            << session_->logs();
        askToClose(*editor);
        ASSERT_TRUE(eventually([&] { return snip_->lines("editor closed").size() == closings; })) << session_->logs();
    }

    // Makes `window` active as a pager does, asked again until it holds: an
    // activation of the client's may still be on its way, and take the
    // focus back once.
    bool activateAsAPager(xcb_window_t window, WaitSite site = {})
    {
        return eventually(
            [&] {
                if (session_->state().activeWindow() == window)
                    return true;
                activateWindow(*session_, window);
                return false;
            },
            X11Session::startLimit, site);
    }

    // The client's answer to "active", once it says it.
    std::string activeAsTheClientKnowsIt(WaitSite site = {})
    {
        const std::size_t before = snip_->lines("active ").size();
        snip_->send("active");
        if (!eventually([&] { return snip_->lines("active ").size() > before; }, X11Session::startLimit, site))
            return {};
        return snip_->lines("active ").back();
    }

    // Once the window manager has carried out what it was asked and the
    // client has handled every event that came before a message of the
    // test's to its settings window: the toolkit's handling of some events
    // waits on the server, which the client must not be in when the server
    // stops.
    bool clientSettled(xcb_window_t settings, WaitSite site = {})
    {
        if (!windowManagerCaughtUp(*session_, X11Session::startLimit))
            return false;
        const std::size_t before = snip_->lines("settled").size();
        askToSettle(*session_, settings);
        return eventually([&] { return snip_->lines("settled").size() > before; }, X11Session::startLimit, site);
    }

    // Whether each of the client's "held <n> ms" lines, one for each of the
    // focus bracket's commands, held the main thread a moment at most.
    // Answering within a wait's limit is not enough: a command that waited
    // seconds on a stopped server answered too.
    // `lines`: what the client told after "held ".
    static ::testing::AssertionResult heldBriefly(const std::vector<std::string>& lines)
    {
        std::string told;
        for (const std::string& line : lines)
            told += "held " + line + "\n";
        const auto held = heldMilliseconds(told);
        if (held.empty())
            return ::testing::AssertionFailure() << "the client told no held time";
        for (const long long milliseconds : held)
            if (milliseconds >= X11Session::stallLimit.count())
                return ::testing::AssertionFailure() << told;
        return ::testing::AssertionSuccess();
    }

    // What the screen shows (our overlay, while one is up), 0xRRGGBB row by
    // row.
    std::vector<std::uint32_t> screen() const { return session_->state().screenPixels({0, 0, 1600, 900}); }

    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * 1600 + static_cast<std::size_t>(x)];
    }

    static std::pair<int, int> centre(const X11Rect& frame)
    {
        return {frame.x + frame.width / 2, frame.y + frame.height / 2};
    }

    void hover(std::pair<int, int> at)
    {
        session_->input().movePointer(at.first, at.second);
        session_->input().sync();
    }

    // The window picker, asked for with the pointer off every window, up
    // with both grabs and drawn: the xterm's white (at `inside`) shows
    // dimmed, and the picture holds still. Returns it.
    std::vector<std::uint32_t> pickerDrawn(std::pair<int, int> inside)
    {
        hover({1500, 850});
        snip_->send("window");
        EXPECT_TRUE(eventually([&] { return snip_->overlayShown() && snip_->keyboardGrabbed(); })) << session_->logs();
        std::vector<std::uint32_t> drawn;
        EXPECT_TRUE(eventually([&] {
            drawn = screen();
            const std::uint32_t white = drawn.empty() ? 0 : at(drawn, inside.first, inside.second);
            return !drawn.empty() && white != 0xFFFFFF && (white & 0xFF) > 0xA0 && drawn == screen();
        })) << session_->logs();
        return drawn;
    }

    // The picker outlines the window with this frame (the pointer over it):
    // its left edge differs from the picker drawn with nothing highlighted.
    bool outlined(const X11Rect& frame, const std::vector<std::uint32_t>& unlit) const
    {
        const int y = frame.y + frame.height / 2;
        const auto now = screen();
        return !now.empty() && at(now, frame.x, y) != at(unlit, frame.x, y);
    }

    void startXterm()
    {
        xterm_ = &session_->startClient({"xterm", "-geometry", "80x24+50+50"}, {}, "xterm");
        ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    }

    std::optional<X11Session> session_;
    SessionProcess* xterm_ = nullptr;
    std::optional<SnipClientSession> snip_;
    // The other client's connection while it holds the pointer.
    xcb_connection_t* holder_ = nullptr;
};

TEST_F(SnipEndToEndTest, ADraggedRegionIsTheClientsPixelsCopiedAsPngAndSaved)
{
    startSolidClient();
    startSnipClient({"--folder", snip_->shots().string(), "--copy", "yes"});
    capture("region");
    drag(450, 350, 650, 470);

    const auto shot = snip_->savedShot(1);
    ASSERT_TRUE(shot) << session_->logs();
    EXPECT_EQ(shot->size(), QSize(200, 120));
    for (const QPoint at : {QPoint(0, 0), QPoint(199, 0), QPoint(100, 60), QPoint(0, 119), QPoint(199, 119)})
        EXPECT_EQ(shot->pixel(at), solidRed) << at.x() << ", " << at.y();
    EXPECT_EQ(snip_->lines("remembered "), std::vector<std::string>{"200 120"});
    EXPECT_EQ(snip_->lines("sound success").size(), 1u) << "the copy";

    // Copied as PNG: another program reads the picture off the clipboard.
    const auto pasted = session_->directory() / "pasted.png";
    auto& xclip = session_->startClient({"sh", "-c", "xclip -o -selection clipboard -t image/png > " + pasted.string()},
                                        {}, "xclip");
    ASSERT_TRUE(eventually([&] { return !xclip.isRunning(); })) << session_->logs();
    EXPECT_EQ(QImage(QString::fromStdString(pasted.string())).size(), QSize(200, 120));

    // The bar sits 14 below the mouse-up point.
    ASSERT_TRUE(eventually([&] { return !snip_->lines("bar ").empty(); }));
    int barX = 0;
    int barY = 0;
    std::istringstream(snip_->lines("bar ").front()) >> barX >> barY;
    EXPECT_EQ(barY, 470 + 14);
    click(snip_->button("Cancel", 1));
    expectReleased("Cancel");
}

TEST_F(SnipEndToEndTest, EveryWayOutGivesTheKeyboardBack)
{
    session_->startWindowClient({"--class", "Typist", "--window-title", "Typist", "--line-edit", "yes", "--size",
                                 "600x400", "--position", "300,200", "--log",
                                 (session_->directory() / "typist-text.log").string()},
                                "typist");
    ASSERT_TRUE(session_->waitForActiveClass("Typist")) << session_->logs();
    startSnipClient({"--folder", snip_->shots().string()});
    std::string typed;
    const auto typeReachesTheClient = [&](const std::string& way) {
        expectReleased(way);
        // A user types once the client has the focus again (after an
        // editor, one turn after it went).
        EXPECT_TRUE(session_->waitForActiveClass("Typist")) << way << "\n" << session_->logs();
        typed += "a";
        session_->input().type("a");
        EXPECT_TRUE(eventually([&] {
            return X11Session::readText(session_->directory() / "typist-text.log").find("text:" + typed) != std::string::npos;
        })) << way << ": the key did not reach the client\n"
            << session_->logs();
    };

    capture("region");
    session_->input().tap(XKB_KEY_Escape);
    typeReachesTheClient("Escape while selecting");

    std::size_t bars = 0;
    for (const std::string way : {"Cancel", "Copy", "Save", "Pin", "Edit"}) {
        capture("region");
        drag(400, 300, 500 + static_cast<int>(bars) * 10, 400);
        ++bars;
        click(snip_->button(way, bars));
        if (way == "Edit") {
            // The editor takes the focus; closing it gives it back.
            expectReleased(way);
            closeEditor(1);
        }
        typeReachesTheClient(way);
    }

    capture("region");
    drag(400, 300, 500, 400);
    ++bars;
    ASSERT_TRUE(eventually([&] { return snip_->lines("bar ").size() == bars; }));
    session_->input().tap(XKB_KEY_Escape);
    typeReachesTheClient("Escape while the bar is shown");

    capture("region");
    snip_->send("drop");
    typeReachesTheClient("the controller released while selecting");
}

// Another program holds the pointer (a press held on its window) when the
// overlay comes: the capture cannot be steered, so it ends and says so
// rather than waiting with the keyboard alone. Asked again once the pointer
// is free, it takes both.
TEST_F(SnipEndToEndTest, AnOverlayThatCannotTakeThePointerEndsTheCaptureAndTakesItOnceItIsFree)
{
    startSnipClient({});
    ASSERT_NO_FATAL_FAILURE(holdThePointer());

    snip_->send("region");
    EXPECT_TRUE(eventually([&] { return !snip_->lines("sound failure").empty(); }))
        << "the capture went on without the pointer\n"
        << session_->logs();
    // The log's lines are written by a thread of their own, and may come
    // after the sound's.
    EXPECT_TRUE(eventually(
        [&] { return snip_->log().find("could not take the keyboard and the pointer") != std::string::npos; }))
        << snip_->log();
    // Let go of first: a capture that ended leaves the pointer free too.
    letGoOfThePointer();
    expectReleased("A capture without the pointer");

    capture("region");
    session_->input().tap(XKB_KEY_Escape);
    expectReleased("Escape while selecting");
}

// While another program holds the pointer the overlay tries again and
// again: the program with the focus hears nothing of it (a keyboard taken
// and let go of at each try would send it a focus-out and a focus-in each
// time).
TEST_F(SnipEndToEndTest, AnOverlayWaitingForThePointerLeavesTheFocusedProgramAlone)
{
    const auto keys = session_->directory() / "recorder-keys.log";
    session_->startKeyRecorder("Recorder", "Recorder", keys);
    ASSERT_TRUE(session_->waitForActiveClass("Recorder")) << session_->logs();
    startSnipClient({});
    // What the recorder logged before a key it got has all been logged.
    const auto typedAndHeard = [&](std::size_t presses) {
        session_->input().tap(XKB_KEY_a);
        EXPECT_TRUE(eventually([&] {
            const auto records = readKeyLog(keys);
            return std::count_if(records.begin(), records.end(), [](const KeyRecord& r) { return r.press; })
                   == static_cast<std::ptrdiff_t>(presses);
        })) << "the recorder did not get key " << presses << "\n"
            << session_->logs();
    };
    const auto focusChanges = [&] {
        std::map<std::string, int> counted;
        std::istringstream text(X11Session::readText(keys));
        for (std::string line; std::getline(text, line);)
            if (line == "focus-in" || line == "focus-out")
                ++counted[line];
        return counted;
    };
    typedAndHeard(1);
    auto before = focusChanges();
    ASSERT_NO_FATAL_FAILURE(holdThePointer());

    snip_->send("region");
    ASSERT_TRUE(eventually([&] { return !snip_->lines("sound failure").empty(); }))
        << "the capture went on without the pointer\n"
        << session_->logs();
    letGoOfThePointer();
    expectReleased("A capture without the pointer");
    typedAndHeard(2);
    auto after = focusChanges();
    EXPECT_LE(after["focus-out"] - before["focus-out"], 1) << X11Session::readText(keys);
    EXPECT_LE(after["focus-in"] - before["focus-in"], 1) << X11Session::readText(keys);
}

TEST_F(SnipEndToEndTest, ThePointerFullScreenAndTheLastRegion)
{
    startSolidClient();
    startSnipClient({"--folder", snip_->shots().string(), "--cursor", "yes"});
    session_->input().movePointer(550, 410);
    session_->input().sync();
    capture("region");
    drag(500, 360, 600, 460);
    const auto shot = snip_->savedShot(1);
    ASSERT_TRUE(shot) << session_->logs();
    int pointerPixels = 0;
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x)
            pointerPixels += shot->pixel(x, y) != solidRed ? 1 : 0;
    EXPECT_GT(pointerPixels, 20) << "the pointer is drawn into the still where it was";
    click(snip_->button("Cancel", 1));
    expectReleased("Cancel");

    capture("full");
    ASSERT_TRUE(eventually([&] { return snip_->lines("bar ").size() == 2; })) << session_->logs();
    EXPECT_EQ(snip_->lines("remembered ").back(), "1600 900");
    int barX = 0;
    int barY = 0;
    std::istringstream(snip_->lines("bar ").back()) >> barX >> barY;
    EXPECT_EQ(barY, 8) << "at the top after a full-screen capture";
    click(snip_->button("Cancel", 2));
    expectReleased("Cancel");

    capture("last");
    ASSERT_TRUE(eventually([&] { return snip_->lines("remembered ").size() == 3; })) << session_->logs();
    EXPECT_EQ(snip_->lines("remembered ").back(), "1600 900") << "the whole screen again";
    const auto again = snip_->savedShot(3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), QSize(1600, 900));
    EXPECT_EQ(again->pixel(600, 400), solidRed);
    session_->input().tap(XKB_KEY_Escape);
    expectReleased("Escape on a presented capture");
}

TEST_F(SnipEndToEndTest, APinStaysAboveWithoutTheFocusADoubleClickClosesItAndADragMovesIt)
{
    startSolidClient();
    const auto solid = session_->state().activeWindow();
    startSnipClient({});
    // The selection's size, in the screen's bottom-right corner 24 px in
    // from both edges.
    const X11Rect placed{1600 - 24 - 200, 900 - 24 - 150, 200, 150};
    std::optional<X11Rect> frame;
    const auto pinSelection = [&]() -> std::optional<xcb_window_t> {
        capture("region");
        drag(400, 300, 600, 450);
        click(snip_->button("Pin", 1));
        expectReleased("Pin");
        std::optional<xcb_window_t> pin;
        if (!eventually([&] { return (pin = shownWindowTitled("Tervalin Pin")).has_value(); })) {
            ADD_FAILURE() << "no pin shown\n" << session_->logs();
            return std::nullopt;
        }
        // Once the window manager has placed it: until then it may still be
        // where it was mapped.
        if (!eventually([&] { return (frame = session_->state().geometry(*pin)) == placed; })) {
            ADD_FAILURE() << "the pin is at "
                          << (frame ? std::to_string(frame->x) + "," + std::to_string(frame->y) + " "
                                          + std::to_string(frame->width) + "x" + std::to_string(frame->height)
                                    : std::string("no place"))
                          << "\n" << session_->logs();
            return std::nullopt;
        }
        return pin;
    };

    auto pin = pinSelection();
    ASSERT_TRUE(pin);
    const auto hasState = [&](const std::string& state) {
        const auto states = session_->state().wmState(*pin);
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    EXPECT_TRUE(eventually([&] { return hasState("_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(eventually([&] { return hasState("_NET_WM_STATE_SKIP_TASKBAR"); }));
    // openbox gives a new window the focus as it takes it on; once it has
    // carried out a request of ours sent after that, the server's focus
    // shows what it did.
    ASSERT_NO_FATAL_FAILURE(waitForTheWindowManager(*solid));
    EXPECT_EQ(session_->state().inputFocus(), solid) << "pinning took no focus";

    // A double-click starts no move of the window manager's, and closes it.
    const int middleX = placed.x + placed.width / 2;
    const int middleY = placed.y + placed.height / 2;
    session_->input().movePointer(middleX, middleY);
    session_->input().doubleClick(1);
    session_->input().sync();
    ASSERT_TRUE(eventually([&] { return !shownWindowTitled("Tervalin Pin"); })) << session_->logs();

    // Dragged, another follows the pointer as a window by its title bar does.
    // The window manager's move begins once the pointer has moved with the
    // button down, from where the pointer is then: each look moves it a step
    // on.
    pin = pinSelection();
    ASSERT_TRUE(pin);
    session_->input().movePointer(middleX, middleY);
    session_->input().pressButton(1);
    int step = 0;
    EXPECT_TRUE(eventually([&] {
        step = std::min(step + 1, 100);
        session_->input().movePointer(middleX - 4 * step, middleY - 3 * step);
        session_->input().sync();
        frame = session_->state().geometry(*pin);
        return frame && frame->x <= placed.x - 40 && frame->y <= placed.y - 30;
    })) << "the pin is at " << (frame ? std::to_string(frame->x) + "," + std::to_string(frame->y) : std::string("no place"))
        << "\n" << session_->logs();
    session_->input().releaseButton(1);
    session_->input().sync();
}

// The focus goes back to the window that had it before the editor opened,
// also when the user went to another program meanwhile: the window
// manager itself would hand it on to that program as the editor goes.
TEST_F(SnipEndToEndTest, EditHidesOurOtherWindowsAndClosingItGivesTheFocusBack)
{
    startSnipClient({"--settings-window", "yes"});
    ASSERT_TRUE(eventually([&] { return shownWindowTitled("Settings").has_value(); })) << session_->logs();
    session_->startClient({"xlogo", "-geometry", "200x200+1300+50"});
    ASSERT_TRUE(session_->waitForActiveClass("XLogo")) << session_->logs();
    const auto xlogo = session_->state().activeWindow();
    session_->startClient({"xterm", "-geometry", "80x24+50+50"}, {}, "xterm");
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    const auto xterm = session_->state().activeWindow();

    capture("region");
    drag(300, 300, 500, 450);
    click(snip_->button("Edit", 1));
    expectReleased("Edit");
    EXPECT_TRUE(eventually([&] { return !shownWindowTitled("Settings"); })) << "the settings window steps aside";
    std::optional<xcb_window_t> editor;
    ASSERT_TRUE(eventually([&] { return (editor = shownWindowTitled("Pelvarin")).has_value(); })) << session_->logs();
    // To xlogo and back, as a pager takes the user.
    ASSERT_TRUE(activateAsAPager(*xlogo)) << session_->logs();
    ASSERT_TRUE(activateAsAPager(*editor)) << session_->logs();

    closeEditor(1);
    EXPECT_TRUE(eventually([&] { return shownWindowTitled("Settings").has_value(); })) << session_->logs();
    EXPECT_TRUE(eventually([&] { return session_->state().activeWindow() == xterm; }))
        << "the xterm has the focus again\n"
        << session_->logs();
}

// The editor opens under the user's key while the X server may be busy:
// the opening of the bracket around it, which remembers the window that has
// the focus and steps our other windows aside, answers while the server
// stands still, and the window it remembered is the one the user had
// turned to before, to which the closing gives the focus back although
// another program holds it by then.
TEST_F(SnipEndToEndTest, TheEditorsOpeningWaitsOnNoServerAndRemembersTheWindowThatHadTheFocus)
{
    startSnipClient({"--settings-window", "yes"});
    std::optional<xcb_window_t> settings;
    ASSERT_TRUE(eventually([&] { return (settings = shownWindowTitled("Settings")).has_value(); }))
        << session_->logs();
    session_->startClient({"xlogo", "-geometry", "200x200+1300+50"});
    ASSERT_TRUE(session_->waitForActiveClass("XLogo")) << session_->logs();
    const auto xlogo = session_->state().activeWindow();
    session_->startClient({"xterm", "-geometry", "80x24+50+50"}, {}, "xterm");
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    const auto xterm = session_->state().activeWindow();
    ASSERT_TRUE(xlogo && xterm);
    // The client has heard of the xterm by the time the user could take a
    // capture and press Edit.
    std::string active;
    ASSERT_TRUE(eventually([&] { return (active = activeAsTheClientKnowsIt()) == std::to_string(*xterm); }))
        << "the client knows the active window as " << active << "\n" << session_->logs();
    ASSERT_TRUE(clientSettled(*settings)) << session_->logs();

    // The X server stands still, as a server does that is busy with another
    // client; nothing of the test asks it anything meanwhile.
    {
        const StoppedProcess stopped(session_->serverProcess());
        ASSERT_TRUE(stopped.stopped());
        snip_->send("focus-begin");
        EXPECT_TRUE(eventually([&] { return snip_->lines("focus began").size() == 1; }))
            << "the opening waited on the stopped server";
    }
    ASSERT_TRUE(eventually([&] { return snip_->lines("focus began").size() == 1; })) << session_->logs();
    EXPECT_TRUE(heldBriefly(snip_->lines("held "))) << "the opening waited on the stopped server";
    EXPECT_TRUE(eventually([&] { return !shownWindowTitled("Settings"); })) << "the settings window steps aside";

    ASSERT_TRUE(activateAsAPager(*xlogo)) << session_->logs();
    snip_->send("focus-end");
    EXPECT_TRUE(eventually([&] { return shownWindowTitled("Settings").has_value(); })) << session_->logs();
    EXPECT_TRUE(eventually([&] { return session_->state().activeWindow() == xterm; }))
        << "the xterm has the focus again\n"
        << session_->logs();
}

// The editor closes under the user's key too: the closing of the bracket,
// which brings back the windows that stepped aside, answers while the
// server stands still, even though the server has not yet said on which
// desktop they were, and they are back once it runs again.
TEST_F(SnipEndToEndTest, TheEditorsClosingWaitsOnNoServerAndTheWindowsThatSteppedAsideComeBack)
{
    startSnipClient({"--settings-window", "yes"});
    std::optional<xcb_window_t> settings;
    ASSERT_TRUE(eventually([&] { return (settings = shownWindowTitled("Settings")).has_value(); }))
        << session_->logs();
    ASSERT_TRUE(clientSettled(*settings)) << session_->logs();

    {
        const StoppedProcess stopped(session_->serverProcess());
        ASSERT_TRUE(stopped.stopped());
        snip_->send("focus-begin");
        ASSERT_TRUE(eventually([&] { return snip_->lines("focus began").size() == 1; }))
            << "the opening waited on the stopped server";
        snip_->send("focus-end");
        EXPECT_TRUE(eventually([&] { return snip_->lines("settings showing").size() == 1; }))
            << "the closing waited on the stopped server";
    }
    EXPECT_TRUE(heldBriefly(snip_->lines("held "))) << "the opening or the closing waited on the stopped server";
    EXPECT_TRUE(eventually([&] { return shownWindowTitled("Settings") == settings; }))
        << "the settings window is back\n"
        << session_->logs();
}

TEST_F(SnipEndToEndTest, AClickedWindowIsCapturedAtItsFrameSizeAndOurOwnWindowsAreNeverOffered)
{
    startSnipClient({"--folder", snip_->shots().string(), "--settings-window", "yes"});
    std::optional<xcb_window_t> settings;
    ASSERT_TRUE(eventually([&] { return (settings = shownWindowTitled("Settings")).has_value(); }))
        << session_->logs();
    startXterm();
    const auto frame = session_->state().frameGeometry(*session_->state().activeWindow());
    const auto ours = session_->state().frameGeometry(*settings);
    ASSERT_TRUE(frame && ours);
    const auto onXterm = centre(*frame);
    const auto onOurs = centre(*ours);
    const auto unlit = pickerDrawn(onXterm);
    ASSERT_FALSE(unlit.empty());
    hover(onXterm);
    EXPECT_TRUE(eventually([&] { return outlined(*frame, unlit); })) << "the xterm under the pointer is outlined";
    // Over our own window the picker looks as over the bare desktop: it has
    // taken the move once the xterm's outline is gone, and outlines what
    // lies under the pointer in the same drawing.
    hover(onOurs);
    EXPECT_TRUE(eventually([&] { return !outlined(*frame, unlit); })) << "the outline follows the pointer";
    EXPECT_EQ(screen(), unlit) << "our own window is highlighted";
    // A click there does nothing; the one on the xterm captures it.
    click(onOurs);
    click(onXterm);
    ASSERT_TRUE(eventually([&] { return !snip_->lines("window ").empty(); })) << session_->logs();
    const std::string size = std::to_string(frame->width) + " " + std::to_string(frame->height);
    EXPECT_EQ(snip_->lines("window "), std::vector<std::string>{size});

    // Presented as every capture: remembered, saved, offered with the bar.
    EXPECT_TRUE(eventually([&] { return snip_->lines("remembered ") == std::vector<std::string>{size}; }))
        << snip_->log();
    const auto shot = snip_->savedShot(1);
    ASSERT_TRUE(shot) << session_->logs();
    EXPECT_EQ(shot->size(), QSize(frame->width, frame->height));
    EXPECT_EQ(shot->pixel(frame->width / 2, frame->height / 2), 0xFFFFFFFFu) << "the xterm's own white";
    click(snip_->button("Cancel", 1));
    expectReleased("Cancel after a window capture");

    // Asked for again, the picker (in the window kept from the first time)
    // is drawn, offers the windows and takes the keys once more.
    ASSERT_FALSE(pickerDrawn(onXterm).empty());
    hover(onXterm);
    EXPECT_TRUE(eventually([&] { return outlined(*frame, unlit); })) << "the xterm is outlined the second time";
    session_->input().tap(XKB_KEY_Escape);
    ASSERT_TRUE(eventually([&] { return snip_->lines("window ").size() == 2; })) << session_->logs();
    EXPECT_EQ(snip_->lines("window ").back(), "none");
    expectReleased("Escape in the picker shown again");
}

TEST_F(SnipEndToEndTest, AWindowClosedBetweenTheHoverAndTheClickGivesNoImage)
{
    startSnipClient({"--folder", snip_->shots().string()});
    startXterm();
    const xcb_window_t xterm = *session_->state().activeWindow();
    const auto frame = session_->state().frameGeometry(xterm);
    ASSERT_TRUE(frame);
    const auto onXterm = centre(*frame);
    const auto unlit = pickerDrawn(onXterm);
    ASSERT_FALSE(unlit.empty());
    hover(onXterm);
    ASSERT_TRUE(eventually([&] { return outlined(*frame, unlit); })) << "the xterm under the pointer is outlined";

    xterm_->terminate();
    ASSERT_TRUE(eventually([&] {
        const auto clients = session_->state().clientList();
        return std::find(clients.begin(), clients.end(), xterm) == clients.end();
    })) << session_->logs();
    click(onXterm);
    ASSERT_TRUE(eventually([&] { return !snip_->lines("window ").empty(); })) << session_->logs();
    EXPECT_EQ(snip_->lines("window "), std::vector<std::string>{"none"}) << "never the picture of what lies there now";
    expectReleased("a click on a window closed since");
    EXPECT_TRUE(snip_->lines("remembered ").empty()) << "nothing presented";
    EXPECT_TRUE(snip_->lines("bar ").empty());
}

// How the toolkit of the overlay comes to grab the core pointer rather than
// through XInput 2.
struct CorePointerCase {
    std::string name;
    // Switched off for the toolkit alone.
    std::map<std::string, std::string> environment;
    // The client sees a server without the extension.
    bool serverWithoutXInput = false;

    friend void PrintTo(const CorePointerCase& c, std::ostream* out) { *out << c.name; }
};

class SnipCorePointerEndToEndTest : public SnipEndToEndTest, public ::testing::WithParamInterface<CorePointerCase> {};

// The overlay is steered with the pointer, and lets it go, also when the
// toolkit takes the core pointer, whose grab cannot take the place of an
// XInput one; on a server without XInput the overlay asks for nothing of it.
TEST_P(SnipCorePointerEndToEndTest, ADraggedRegionIsCapturedAndThePointerLetGo)
{
    std::optional<DisplayWithoutExtension> bare;
    auto environment = GetParam().environment;
    if (GetParam().serverWithoutXInput) {
        bare.emplace(session_->display(), "XInputExtension");
        environment["DISPLAY"] = bare->display();
    }
    ASSERT_TRUE(snip_->start({}, environment)) << session_->logs();
    if (bare)
        EXPECT_GT(bare->refusals(), 0) << "the client never asked for XInput";

    ASSERT_NO_FATAL_FAILURE(capture("region"));
    drag(450, 350, 650, 470);
    ASSERT_TRUE(eventually([&] { return !snip_->lines("remembered ").empty() || !snip_->lines("sound failure").empty(); }))
        << session_->logs();
    ASSERT_EQ(snip_->lines("remembered "), std::vector<std::string>{"200 120"}) << "the drag did not reach the overlay";
    EXPECT_EQ(snip_->lines("sound failure").size(), 0u) << session_->logs();
    click(snip_->button("Cancel", 1));
    expectReleased("Cancel");
}

INSTANTIATE_TEST_SUITE_P(Toolkits, SnipCorePointerEndToEndTest,
                         ::testing::Values(CorePointerCase{"XInput2SwitchedOffForTheToolkit", {{"QT_XCB_NO_XI2", "1"}}},
                                           CorePointerCase{"ServerWithoutXInput", {}, true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tervalin::testing
