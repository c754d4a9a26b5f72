// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "SettingsWindowDriver.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "Platform/X11/X11Properties.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <filesystem>
#include <memory>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;
using vantrel::core::AltTabScope;
using vantrel::core::TaskbarDisplayMode;
using vantrel::core::TaskbarPosition;

// The built application with both agents on a virtual screen of two
// monitors side by side, 800 x 600 each, with openbox.
class TaskbarStripEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(sessionOptions());
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    virtual X11SessionOptions sessionOptions() const { return X11SessionOptions::sideBySide(800, 600); }

    // Windows mode on, a strip on every display; `adjust` changes the rest.
    void configure(TaskbarPosition position, std::vector<std::string> pinned = {},
                   const std::function<void(vantrel::core::VantrelConfig&)>& adjust = {}) const
    {
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay;
        config.taskbar.position = position;
        config.taskbar.pinned = pinned;
        config.taskbar.order = {};
        // Only the pins the test names: the file manager is not pinned.
        config.taskbar.didSeedDefaultPins = true;
        if (adjust)
            adjust(config);
        installation->writeConfig(config);
    }

    std::uint32_t rootCardinal(const char* name) const
    {
        auto& connection = *session->connection();
        return platform::X11Properties(connection).cardinal(connection.root(), name).value_or(0);
    }

    // A message to the window manager about `window` (the root: the
    // desktop), as a pager sends it.
    void askTheWindowManager(xcb_window_t window, const char* type, std::uint32_t value) const
    {
        const bool desktop = window == session->connection()->root();
        app::testing::askWindowManager(*session, window, type, value, desktop ? XCB_CURRENT_TIME : 2);
    }

    void askTheWindowManager(const char* type, std::uint32_t value) const
    {
        askTheWindowManager(session->connection()->root(), type, value);
    }

    // Without a tray the application shows its settings window as it starts,
    // and asks for the focus for it. A program started once that window has
    // the focus is the newer one and takes it, as it would for a user who
    // starts it then; started before, a busy machine may see the settings
    // window's request come after it and take the focus from it.
    vantrel::ipc::testing::ChildProcess& startApplication()
    {
        auto& application = installation->startApplication(session->environment());
        EXPECT_TRUE(eventually(
            [&] {
                const auto active = session->state().activeWindow();
                return active && session->state().title(*active) == "Tervalin";
            },
            testing::agentsAnswerLimit))
            << session->logs();
        return application;
    }

    // The application's strips on screen, left to right.
    std::vector<xcb_window_t> strips() const
    {
        std::vector<xcb_window_t> found;
        for (const xcb_window_t window : session->state().clientList()) {
            if (session->state().title(window) == "Tervalin Taskbar")
                found.push_back(window);
        }
        std::sort(found.begin(), found.end(), [&](xcb_window_t a, xcb_window_t b) {
            return session->state().geometry(a).value_or(X11Rect{}).x < session->state().geometry(b).value_or(X11Rect{}).x;
        });
        return found;
    }

    std::vector<X11Rect> stripFrames() const
    {
        std::vector<X11Rect> frames;
        for (const xcb_window_t window : strips())
            frames.push_back(session->state().geometry(window).value_or(X11Rect{}));
        return frames;
    }

    std::vector<std::uint32_t> strut(xcb_window_t window) const
    {
        return platform::X11Properties(*session->connection()).cardinals(window, "_NET_WM_STRUT_PARTIAL").value_or(
            std::vector<std::uint32_t>{});
    }

    bool isDock(xcb_window_t window) const
    {
        auto& connection = *session->connection();
        const auto types = platform::X11Properties(connection).atoms(window, "_NET_WM_WINDOW_TYPE");
        // The window manager takes the first type it knows.
        return types && !types->empty() && types->front() == connection.atoms().get("_NET_WM_WINDOW_TYPE_DOCK");
    }

    // An xterm on the left monitor, maximised through the window manager.
    xcb_window_t maximisedClient()
    {
        session->startClient({"xterm", "-geometry", "60x20+100+100"});
        const auto client = session->waitForClient("XTerm");
        EXPECT_TRUE(client.has_value()) << session->logs();
        if (!client)
            return XCB_WINDOW_NONE;
        auto& connection = *session->connection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = *client;
        message.type = connection.atoms().get("_NET_WM_STATE");
        message.data.data32[0] = 1;
        message.data.data32[1] = connection.atoms().get("_NET_WM_STATE_MAXIMIZED_VERT");
        message.data.data32[2] = connection.atoms().get("_NET_WM_STATE_MAXIMIZED_HORZ");
        message.data.data32[3] = 1;
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        connection.flush();
        EXPECT_TRUE(eventually([&] {
            const auto state = session->state().wmState(*client);
            return std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") != state.end();
        })) << session->logs();
        return *client;
    }

    // The first viewable window of that title, and where it is.
    std::optional<X11Rect> viewable(const std::string& title) const
    {
        xcb_connection_t* connection = session->connection()->get();
        for (const xcb_window_t window : session->state().clientList()) {
            if (session->state().title(window) != title)
                continue;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (shown)
                return session->state().geometry(window);
        }
        return std::nullopt;
    }

    void click(int x, int y)
    {
        session->input().movePointer(x, y);
        session->input().click(1);
        session->input().sync();
    }

    // A desktop entry in the installation's applications folder, so that
    // the desktop knows the program by this identifier and name.
    void installApplication(const std::string& id, const std::string& name, const std::string& wmClass) const
    {
        const fs::path folder = fs::path(installation->environment({}).at("XDG_DATA_HOME")) / "applications";
        fs::create_directories(folder);
        std::ofstream(folder / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << session->windowClientPath().string()
            << " --class " << wmClass << "\nStartupWMClass=" << wmClass << "\n";
    }

    // The last line in which a strip said what it shows, once one satisfies
    // `wanted`.
    static std::optional<std::string> stripLine(vantrel::ipc::testing::ChildProcess& application,
                                                const std::function<bool(const std::string&)>& wanted,
                                                std::chrono::milliseconds limit = X11Session::startLimit)
    {
        std::optional<std::string> found;
        eventually(
            [&] {
                for (const std::string& line : application.errorLines()) {
                    if (line.find("Taskbar strip") != std::string::npos && wanted(line))
                        found = line;
                }
                return found.has_value();
            },
            limit);
        return found;
    }

    // What a strip said it shows last; empty before it said anything.
    static std::string lastStripLine(vantrel::ipc::testing::ChildProcess& application)
    {
        std::string last;
        for (const std::string& line : application.errorLines()) {
            if (line.find("Taskbar strip") != std::string::npos)
                last = line;
        }
        return last;
    }

    // The application's log and the agents' logs beside it: the strip shows
    // what the window agent lists.
    std::string applicationLog(vantrel::ipc::testing::ChildProcess& application) const
    {
        return testing::applicationErrors(&application) + installation->agentLogs();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
};

TEST_F(TaskbarStripEndToEndTest, AStripStandsAtTheBottomOfEachDisplayAsADockAndMaximisedWindowsStopAtIt)
{
    configure(TaskbarPosition::bottom);
    auto& application = startApplication();
    ASSERT_TRUE(eventually([&] { return stripFrames().size() == 2; }, testing::agentsAnswerLimit))
        << session->logs() << applicationLog(application);
    ASSERT_TRUE(eventually([&] {
        return stripFrames() == std::vector<X11Rect>{{0, 548, 800, 52}, {800, 548, 800, 52}};
    })) << stripFrames().size() << " strips\n" << applicationLog(application);
    const auto docks = strips();
    for (const xcb_window_t strip : docks)
        EXPECT_TRUE(eventually([&] { return isDock(strip); }));
    // The bottom 52 pixels of each monitor, over that monitor's width; a
    // strip reserves them once it stands where it belongs.
    const std::vector<std::uint32_t> left{0, 0, 0, 52, 0, 0, 0, 0, 0, 0, 0, 799};
    const std::vector<std::uint32_t> right{0, 0, 0, 52, 0, 0, 0, 0, 0, 0, 800, 1599};
    EXPECT_TRUE(eventually([&] { return strut(docks[0]) == left; })) << ::testing::PrintToString(strut(docks[0]));
    EXPECT_TRUE(eventually([&] { return strut(docks[1]) == right; })) << ::testing::PrintToString(strut(docks[1]));

    const xcb_window_t client = maximisedClient();
    ASSERT_NE(client, XCB_WINDOW_NONE);
    EXPECT_TRUE(eventually([&] {
        const auto frame = session->state().frameGeometry(client);
        return frame && frame->y + frame->height <= 548 && frame->height > 400 && frame->x < 800;
    })) << "the maximised window reaches down to the strip and no further\n" << session->logs();
}

TEST_F(TaskbarStripEndToEndTest, TheStripMovesToTheLeftEdgeOfEveryDisplay)
{
    configure(TaskbarPosition::bottom);
    auto& first = startApplication();
    ASSERT_TRUE(eventually([&] { return stripFrames().size() == 2; }, testing::agentsAnswerLimit))
        << applicationLog(first);
    installation->stopApplication();
    ASSERT_TRUE(eventually([&] { return strips().empty(); })) << "the strips go with the application";

    configure(TaskbarPosition::left);
    auto& application = startApplication();
    ASSERT_TRUE(eventually([&] {
        return stripFrames() == std::vector<X11Rect>{{0, 0, 72, 600}, {800, 0, 72, 600}};
    }, testing::agentsAnswerLimit)) << stripFrames().size() << " strips\n" << applicationLog(application);
    const auto docks = strips();
    const std::vector<std::uint32_t> left{72, 0, 0, 0, 0, 599, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(eventually([&] { return strut(docks[0]) == left; })) << ::testing::PrintToString(strut(docks[0]));

    const xcb_window_t client = maximisedClient();
    ASSERT_NE(client, XCB_WINDOW_NONE);
    EXPECT_TRUE(eventually([&] {
        const auto frame = session->state().frameGeometry(client);
        return frame && frame->x >= 72 && frame->x + frame->width <= 800 && frame->width > 600;
    })) << "the maximised window keeps to the right of the strip\n" << session->logs();
    // A strip reserves its edge, or gives up its reservation, as it is put
    // in place; the strips show the xterm started after that, in a later
    // turn of the application's: by then the right one has done either.
    ASSERT_TRUE(stripLine(application, [](const std::string& line) {
        return line.find("\"XTerm\" (") != std::string::npos;
    })) << applicationLog(application);
    EXPECT_TRUE(strut(docks[1]).empty()) << "an edge between two monitors cannot be reserved: "
                                         << ::testing::PrintToString(strut(docks[1]));
}

// Every virtual desktop has the strips, and on each they keep their edge.
TEST_F(TaskbarStripEndToEndTest, EveryVirtualDesktopHasTheStripsAndKeepsTheirEdge)
{
    configure(TaskbarPosition::bottom);
    auto& application = startApplication();
    ASSERT_TRUE(eventually([&] {
        return stripFrames() == std::vector<X11Rect>{{0, 548, 800, 52}, {800, 548, 800, 52}};
    }, testing::agentsAnswerLimit)) << stripFrames().size() << " strips\n" << applicationLog(application);

    auto& connection = *session->connection();
    const platform::X11Properties properties(connection);
    askTheWindowManager("_NET_NUMBER_OF_DESKTOPS", 3);
    ASSERT_TRUE(eventually([&] { return rootCardinal("_NET_NUMBER_OF_DESKTOPS") == 3; })) << session->logs();
    askTheWindowManager("_NET_CURRENT_DESKTOP", 2);
    ASSERT_TRUE(eventually([&] { return rootCardinal("_NET_CURRENT_DESKTOP") == 2; })) << session->logs();

    EXPECT_TRUE(eventually([&] {
        const auto docks = strips();
        return docks.size() == 2 && std::all_of(docks.begin(), docks.end(), [&](xcb_window_t strip) {
                   xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                       connection.get(), xcb_get_window_attributes(connection.get(), strip), nullptr);
                   const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                   free(attributes);
                   return shown && properties.cardinal(strip, "_NET_WM_DESKTOP") == 0xFFFFFFFFu;
               });
    })) << "both strips are on the third desktop too\n" << applicationLog(application);
    // _NET_WORKAREA holds x, y, width and height for each desktop in turn.
    std::vector<std::uint32_t> area;
    EXPECT_TRUE(eventually([&] {
        area = properties.cardinals(connection.root(), "_NET_WORKAREA").value_or(std::vector<std::uint32_t>{});
        return area.size() == 12 && std::vector<std::uint32_t>(area.begin() + 8, area.end())
                                        == std::vector<std::uint32_t>{0, 0, 1600, 548};
    })) << "the third desktop's work area ends at the strips; it holds " << area.size() << " numbers";
}

TEST_F(TaskbarStripEndToEndTest, TheClockOpensTheTrayPanelWhichClosesOnTheClockABlankClickAndClicksElsewhere)
{
    configure(TaskbarPosition::bottom);
    auto& application = startApplication();
    ASSERT_TRUE(eventually([&] { return stripFrames().size() == 2; }, testing::agentsAnswerLimit))
        << applicationLog(application);
    ASSERT_TRUE(eventually([&] { return viewable("Tervalin").has_value(); })) << "the settings window";
    session->startClient({"xterm", "-geometry", "40x10+40+40"});
    const auto client = session->waitForClient("XTerm");
    ASSERT_TRUE(client.has_value()) << session->logs();

    // The clock sits 18 pixels from the right end of the left display's strip.
    const auto clock = [&] { click(800 - 18 - 43, 548 + 26); };
    const auto trayShown = [&] { return viewable("Tervalin Tray Panel").has_value(); };
    clock();
    ASSERT_TRUE(eventually(trayShown)) << applicationLog(application);
    // 12 pixels in from the display's right edge, above the strip.
    EXPECT_TRUE(eventually([&] {
        const auto tray = viewable("Tervalin Tray Panel");
        return tray && tray->x + tray->width == 800 - 12 && tray->y + tray->height <= 548 - 8;
    })) << ::testing::PrintToString(viewable("Tervalin Tray Panel"));
    clock();
    EXPECT_TRUE(eventually([&] { return !trayShown(); })) << "a second press closes it";

    clock();
    ASSERT_TRUE(eventually(trayShown));
    click(100, 548 + 26);
    EXPECT_TRUE(eventually([&] { return !trayShown(); })) << "a click on the bare strip closes it";

    clock();
    ASSERT_TRUE(eventually(trayShown));
    const auto xterm = session->state().frameGeometry(*client);
    ASSERT_TRUE(xterm.has_value());
    click(xterm->x + xterm->width / 2, xterm->y + xterm->height / 2);
    EXPECT_TRUE(eventually([&] { return !trayShown(); })) << "a click in another program closes it";

    clock();
    ASSERT_TRUE(eventually(trayShown));
    const auto settings = viewable("Tervalin");
    ASSERT_TRUE(settings.has_value());
    click(settings->x + 20, settings->y + 20);
    EXPECT_TRUE(eventually([&] { return !trayShown(); })) << "a click in another window of the application closes it";
}

// The application and both agents on the X session itself: the window agent
// lists the real client windows.
TEST_F(TaskbarStripEndToEndTest, EveryRunningProgramHasAButtonWithItsWindowCountAndAClickRaisesOrMinimisesIt)
{
    installApplication("org.tervalin.test.Painter", "Painter", "Painter");
    installApplication("org.tervalin.test.Viewer", "Viewer", "Viewer");
    configure(TaskbarPosition::bottom, {"org.tervalin.test.Viewer"});
    auto& application = startApplication();

    // A pinned program that does not run yet shows as pinned.
    ASSERT_TRUE(stripLine(application, [](const std::string& line) {
        return line.find("\"Viewer\" (Pinned)") != std::string::npos;
    }, testing::agentsAnswerLimit)) << applicationLog(application);

    session->startWindowClient({"--class", "Painter", "--window-title", "Canvas", "--windows", "2", "--size", "300x200"},
                               "painter");
    ASSERT_TRUE(eventually([&] {
        const auto clients = session->state().clientList();
        return std::count_if(clients.begin(), clients.end(), [&](xcb_window_t window) {
                   const auto windowClass = session->state().windowClass(window);
                   return windowClass && windowClass->className == "Painter";
               }) == 2;
    })) << session->logs();
    ASSERT_TRUE(session->waitForActiveClass("Painter")) << session->logs();
    session->startWindowClient({"--class", "Viewer", "--window-title", "Photo", "--size", "300x200"}, "viewer");
    ASSERT_TRUE(session->waitForActiveClass("Viewer")) << session->logs();
    // The pinned program first, in pin order, then the others by name; the
    // painter's button says how many windows it has and the title of one.
    const auto both = stripLine(application, [](const std::string& line) {
        const auto painter = line.find("shows: \"Viewer\" (Active), \"Painter\" (Canvas");
        return painter != std::string::npos && line.find(") [2]", painter) != std::string::npos;
    });
    ASSERT_TRUE(both.has_value()) << applicationLog(application) << session->logs();

    // Two cells: the centred group is 224 + 2 x 46 + 6 + 4 wide.
    const int x0 = (800 - (224 + 102)) / 2;
    const auto button = [&](int index) { click(x0 + 224 + 2 + index * 52 + 23, 548 + 26); };
    const auto activeClass = [&] {
        const auto active = session->state().activeWindow();
        const auto windowClass = active ? session->state().windowClass(*active) : std::nullopt;
        return windowClass ? windowClass->className : std::string();
    };

    // A program of one window: a click raises it, a click while it is in
    // front minimises it. (A click on a button of several windows brings
    // them all forward, as the window agent has it.) A click on a program
    // not in front never minimises it.
    // Each click is given once: when the window agent, which raises the
    // windows, has answered, the strips stand where the test clicks, and
    // what each strip says it shows last is the two cells the test counts
    // with (a strip lays its cells out before it says what it shows).
    ASSERT_TRUE(application.waitForErrorLine("Agent health record: window-agent", testing::agentsAnswerLimit))
        << applicationLog(application);
    ASSERT_TRUE(eventually([&] {
        return stripFrames() == std::vector<X11Rect>{{0, 548, 800, 52}, {800, 548, 800, 52}};
    })) << stripFrames().size() << " strips\n" << applicationLog(application);
    const auto everyStripShowsLast = [&](const std::function<bool(const std::string&)>& wanted) {
        std::map<std::string, std::string> last;
        for (const std::string& line : application.errorLines()) {
            const auto strip = line.find("Taskbar strip ");
            const auto shows = line.find(" shows: ");
            if (strip != std::string::npos && shows != std::string::npos)
                last[line.substr(strip, shows - strip)] = line.substr(shows + 8);
        }
        return last.size() == 2
               && std::all_of(last.begin(), last.end(), [&](const auto& strip) { return wanted(strip.second); });
    };
    const auto viewerInFront = [](const std::string& shown) {
        return shown.starts_with("\"Viewer\" (Active), \"Painter\" (Canvas") && shown.ends_with(") [2]")
               && shown.find("), \"") == shown.rfind("), \"");
    };
    ASSERT_TRUE(eventually([&] { return everyStripShowsLast(viewerInFront); })) << applicationLog(application);
    button(1);
    ASSERT_TRUE(eventually([&] { return activeClass() == "Painter"; }))
        << "a click raises the program's windows\n" << applicationLog(application) << session->logs();
    ASSERT_TRUE(eventually([&] {
        return everyStripShowsLast(
            [](const std::string& shown) { return shown == "\"Viewer\" (Photo), \"Painter\" (Active) [2]"; });
    })) << applicationLog(application);
    button(0);
    EXPECT_TRUE(eventually([&] { return activeClass() == "Viewer"; })) << "a click raises the program's window\n"
                                                                       << applicationLog(application);
    const auto viewer = session->state().activeWindow();
    ASSERT_TRUE(viewer.has_value());

    // The strips know it is in front before the click that minimises it.
    ASSERT_TRUE(eventually([&] { return everyStripShowsLast(viewerInFront); })) << applicationLog(application);
    button(0);
    EXPECT_TRUE(eventually([&] {
        const auto state = session->state().wmState(*viewer);
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_HIDDEN") != state.end();
    })) << "a click on the button of the program in front minimises its window\n" << applicationLog(application);
}

TEST_F(TaskbarStripEndToEndTest, AFullScreenWindowOfAnotherProgramTakesItsDisplaysStripAwayUntilItLeavesFullScreen)
{
    configure(TaskbarPosition::bottom);
    auto& application = startApplication();
    ASSERT_TRUE(eventually([&] { return stripFrames().size() == 2; }, testing::agentsAnswerLimit))
        << applicationLog(application);
    session->startWindowClient({"--class", "Player", "--window-title", "Film", "--position", "100,100"}, "player");
    const auto player = session->waitForClient("Player");
    ASSERT_TRUE(player.has_value()) << session->logs();

    const auto fullScreen = [&](bool on) {
        auto& connection = *session->connection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = *player;
        message.type = connection.atoms().get("_NET_WM_STATE");
        message.data.data32[0] = on ? 1 : 0;
        message.data.data32[1] = connection.atoms().get("_NET_WM_STATE_FULLSCREEN");
        message.data.data32[3] = 1;
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        connection.flush();
    };
    fullScreen(true);
    EXPECT_TRUE(eventually([&] { return stripFrames() == std::vector<X11Rect>{{800, 548, 800, 52}}; }))
        << "only the other display keeps its strip\n" << applicationLog(application);
    fullScreen(false);
    EXPECT_TRUE(eventually([&] { return stripFrames().size() == 2; })) << applicationLog(application);
}

// The demo desktop, asked for by name: a pinned application without
// windows stands first, and beside it the running ones by name, each with
// its front window's title or its window count.
TEST_F(TaskbarStripEndToEndTest, APinnedApplicationWithoutWindowsShowsAsPinnedBesideTheRunningOnes)
{
    configure(TaskbarPosition::bottom, {"org.example.Terminal"});
    auto environment = session->environment();
    environment["TERVALIN_DESKTOP"] = "sim";
    auto& application = installation->startApplication(environment);
    const std::string expected =
        " shows: \"Terminal\" (Pinned), \"Files\" (Home), \"Text Editor\" (Active) [2], \"Web Browser\" (Start Page)";
    EXPECT_TRUE(stripLine(
        application, [&](const std::string& line) { return line.ends_with(expected); }, testing::agentsAnswerLimit))
        << applicationLog(application);
}

// One monitor of 1280 x 800, where an editor window fits whole.
class TaskbarEditorCellEndToEndTest : public TaskbarStripEndToEndTest {
protected:
    X11SessionOptions sessionOptions() const override { return {}; }

    // A picture of 400 x 300 pixels of one colour, as a binary PPM.
    fs::path picture() const
    {
        const fs::path file = session->directory() / "shot.ppm";
        std::ofstream out(file, std::ios::binary);
        out << "P6\n400 300\n255\n";
        for (int pixel = 0; pixel < 400 * 300; ++pixel)
            out << '\x22' << '\x66' << '\xcc';
        return file;
    }
};

TEST_F(TaskbarEditorCellEndToEndTest, AnOpenEditorHasItsCellOnTheStripUntilItsOwnCloseButtonClosesIt)
{
    configure(TaskbarPosition::bottom);
    auto environment = session->environment();
    environment["TERVALIN_TEST_EDITOR_IMAGE"] = picture().string();
    auto& application = installation->startApplication(environment);

    ASSERT_TRUE(stripLine(application, [](const std::string& line) {
        return line.find("\"Pelvarin\" (Screenshot editor)") != std::string::npos;
    }, testing::agentsAnswerLimit)) << applicationLog(application) << session->logs();
    // The editor of a 400 x 300 picture: 880 x 360, centred on the screen,
    // or on what the strip leaves of it when the strip has taken its room
    // first: the application shows both at its start, in either order.
    std::optional<X11Rect> editor;
    ASSERT_TRUE(eventually([&] {
        editor = viewable("Pelvarin");
        return editor == X11Rect{200, 220, 880, 360} || editor == X11Rect{200, 194, 880, 360};
    })) << ::testing::PrintToString(editor) << "\n" << applicationLog(application);

    // Another program takes the focus; a click on the editors' cell brings
    // the editor forward. The strip's cells stand in a centred group, 224 +
    // n x 46 + (n - 1) x 6 + 4 wide. The window agent lists the xterm, which
    // then has a cell of its own beside the editor's: the place is read from
    // the strip that shows both.
    ASSERT_TRUE(app::testing::waitForAgentHealth(application, "window-agent", testing::agentsAnswerLimit))
        << applicationLog(application);
    session->startClient({"xterm", "-geometry", "40x10+40+40"});
    ASSERT_TRUE(session->waitForActiveClass("XTerm")) << session->logs();
    const auto shown = stripLine(application, [](const std::string& line) {
        return line.find("\"Pelvarin\" (Screenshot editor)") != std::string::npos
            && line.find("\"XTerm\" (Active)") != std::string::npos;
    });
    ASSERT_TRUE(shown.has_value()) << applicationLog(application);
    const auto cellsIn = [](const std::string& text) {
        int cells = 0;
        for (auto at = text.find("\" ("); at != std::string::npos; at = text.find("\" (", at + 1))
            ++cells;
        return cells;
    };
    const int cells = cellsIn(*shown);
    const int index = cellsIn(shown->substr(0, shown->find("\"Pelvarin\"")));
    const int x0 = (1280 - (224 + cells * 46 + (cells - 1) * 6 + 4)) / 2;
    click(x0 + 224 + 2 + index * 52 + 23, 800 - 52 + 26);
    EXPECT_TRUE(eventually([&] {
        const auto active = session->state().activeWindow();
        return active && session->state().title(*active) == "Pelvarin";
    })) << "the cell brings the editor forward\n" << *shown << "\n" << applicationLog(application);

    // Its own close button: the first circle of the top bar, 20 points in, 7
    // more to its centre, half way down the 48-point bar.
    click(editor->x + 27, editor->y + 24);
    EXPECT_TRUE(eventually([&] { return !viewable("Pelvarin").has_value(); })) << applicationLog(application);
    EXPECT_TRUE(eventually([&] {
        const std::string last = lastStripLine(application);
        return !last.empty() && last.find("Pelvarin") == std::string::npos;
    })) << "the cell goes with the last editor\n" << applicationLog(application);
}

// Two virtual desktops on one monitor of 1280 x 800, a program's window on
// each, Alt-Tab's scope on the current desktop; the settings window is
// found on the accessibility bus.
class TaskbarDesktopsEndToEndTest : public TaskbarStripEndToEndTest {
protected:
    X11SessionOptions sessionOptions() const override { return {.accessibilityBus = true}; }

    // The strip shows these programs' buttons, and of the two programs no
    // other.
    static bool shows(const std::string& line, const std::vector<std::string>& names)
    {
        for (const char* name : {"Near", "Far"}) {
            const bool wanted = std::find(names.begin(), names.end(), name) != names.end();
            if ((line.find("\"" + std::string(name) + "\" (") != std::string::npos) != wanted)
                return false;
        }
        return true;
    }
};

// The strip follows every switch of the desktop, and the scope chosen in
// the settings window while it runs: the window agent lists by the scope it
// has taken, which reaches it a moment after the choice is saved. That it
// asks at once, not at a later tick, is held on virtual time
// (TaskbarStripControllerTest); here the real programs show it, in a busy
// machine's own time.
TEST_F(TaskbarDesktopsEndToEndTest, TheStripShowsOnlyTheCurrentDesktopsWindowAtEverySwitchAndFollowsTheChosenScope)
{
    installApplication("org.tervalin.test.Near", "Near", "Near");
    installApplication("org.tervalin.test.Far", "Far", "Far");
    configure(TaskbarPosition::bottom, {},
              [](vantrel::core::VantrelConfig& config) { config.altTab.scope = AltTabScope::currentSpace; });
    askTheWindowManager("_NET_NUMBER_OF_DESKTOPS", 2);
    ASSERT_TRUE(eventually([&] { return rootCardinal("_NET_NUMBER_OF_DESKTOPS") == 2; })) << session->logs();
    session->startWindowClient({"--class", "Near", "--window-title", "Here", "--size", "300x200"}, "near");
    ASSERT_TRUE(session->waitForActiveClass("Near")) << session->logs();
    session->startWindowClient({"--class", "Far", "--window-title", "There", "--size", "300x200"}, "far");
    ASSERT_TRUE(session->waitForActiveClass("Far")) << session->logs();
    const auto far = session->state().activeWindow();
    ASSERT_TRUE(far.has_value());
    askTheWindowManager(*far, "_NET_WM_DESKTOP", 1);
    ASSERT_TRUE(eventually([&] {
        return platform::X11Properties(*session->connection()).cardinal(*far, "_NET_WM_DESKTOP") == 1u
               && !session->state().isViewable(*far);
    })) << "the far window went to the second desktop\n" << session->logs();

    AtspiTree tree(*session->sessionBusAddress());
    auto& application = testing::startOnAccessibilityBus(*installation, *session);
    ASSERT_TRUE(eventually([&] { return shows(lastStripLine(application), {"Near"}); }, testing::agentsAnswerLimit))
        << lastStripLine(application) << "\n" << applicationLog(application);

    for (int number = 1; number <= 10; ++number) {
        const std::uint32_t desktop = number % 2;
        const std::vector<std::string> expected{desktop == 0 ? "Near" : "Far"};
        askTheWindowManager("_NET_CURRENT_DESKTOP", desktop);
        // Ten in a row: each has a busy machine's seconds, not the half
        // minute of a program's start.
        EXPECT_TRUE(eventually([&] {
            return rootCardinal("_NET_CURRENT_DESKTOP") == desktop && shows(lastStripLine(application), expected);
        }, 10s)) << "switch " << number << " to desktop " << desktop << ": " << lastStripLine(application) << "\n"
                << applicationLog(application);
    }

    // Back on the first desktop, where the settings window shows.
    SettingsWindowDriver settings(*session, application, &tree);
    ASSERT_TRUE(settings.waitUntilReady()) << settings.log();
    ASSERT_TRUE(settings.openSection("Alt-Tab")) << settings.describe();
    for (const auto& [segment, expected] : {std::pair<std::string, std::vector<std::string>>{"All Workspaces",
                                                                                            {"Near", "Far"}},
                                            {"Current", {"Near"}}}) {
        const auto choice = settings.find("check box", segment);
        ASSERT_TRUE(choice.has_value()) << segment << "\n" << settings.describe();
        ASSERT_TRUE(settings.click(*choice)) << segment << "\n" << settings.describe();
        EXPECT_TRUE(
            eventually([&, &expected = expected] { return shows(lastStripLine(application), expected); }, 15s))
            << segment << ": " << lastStripLine(application) << "\n" << applicationLog(application);
    }
}

} // namespace
} // namespace tervalin::app
