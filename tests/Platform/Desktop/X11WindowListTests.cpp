// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Desktop/x11/X11WindowListWatch.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/X11/X11Properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>

#include <unistd.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

// One entry of the window list, as read back.
struct Listed {
    // The X window id, which the tests compare directly with an xcb_window_t.
    std::int64_t number = 0;
    // Owner, owner name and title stay empty when the entry lacks the key, so a missing value can
    // be told from a zero or an empty text.
    std::optional<std::int64_t> owner;
    std::optional<std::string> ownerName;
    std::optional<std::string> name;
    // The tests below expect 0 for an ordinary window, 3 for a utility panel and 20 for a dock.
    std::int64_t layer = 0;
    X11Rect bounds;
    bool onScreen = false;
};

// Turns the list's keyed entries into plain structs in the order given, so a test can check
// stacking by index. When there is no list at all the result is empty, and a polling caller simply
// finds the wrong size and tries again.
std::vector<Listed> listed(const WindowServerList& list, std::uint32_t options)
{
    std::vector<Listed> result;
    const auto info = list.copyWindowInfo(options);
    if (!info)
        return result;
    for (const auto& entry : info->asArray()) {
        Listed item;
        // Number, layer, bounds and the on-screen flag are read without asking whether they exist:
        // an entry has to carry them. The owner and the names below may be absent.
        item.number = *entry.find(WindowListKey::number)->exactInteger();
        if (const auto* owner = entry.find(WindowListKey::ownerPID))
            item.owner = owner->exactInteger();
        if (const auto* name = entry.find(WindowListKey::ownerName))
            item.ownerName = name->asString();
        if (const auto* name = entry.find(WindowListKey::name))
            item.name = name->asString();
        item.layer = *entry.find(WindowListKey::layer)->exactInteger();
        const auto& bounds = *entry.find(WindowListKey::bounds);
        // The list gives doubles; the casts drop any fraction so that the result compares exactly
        // with the whole pixels of an X11Rect.
        item.bounds = {static_cast<int>(bounds.find(WindowListRectKey::x)->asDouble()),
                       static_cast<int>(bounds.find(WindowListRectKey::y)->asDouble()),
                       static_cast<int>(bounds.find(WindowListRectKey::width)->asDouble()),
                       static_cast<int>(bounds.find(WindowListRectKey::height)->asDouble())};
        item.onScreen = entry.find(WindowListKey::isOnScreen)->asBool();
        result.push_back(std::move(item));
    }
    return result;
}

// The session is not built in SetUp because some tests run without a window manager: a test calls
// start first, with its own options, and then uses session_ and desktop_.
class X11WindowListTest : public ::testing::Test {
protected:
    void start(X11SessionOptions options = {})
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace(options);
        // Comes after the session, whose display name it needs. The desktop opens its own way to
        // the server, so what the test does over session_->connection() reaches it as another
        // client's doing.
        desktop_ = std::make_unique<X11Desktop>(
            session_->display(), std::make_shared<X11ProcessTrust>(session_->display()));
    }

    // The desktop goes first, while the server it talks to is still running.
    void TearDown() override { desktop_.reset(); }

    // Returns once the client is listed and active, so clients started in turn are stacked in that
    // order, the last on top. If no window came the test is marked failed and the id is
    // XCB_WINDOW_NONE. The process pointer does not pass ownership to the caller.
    std::pair<tervalin::testing::SessionProcess*, xcb_window_t> startClient(const std::string& className,
                                                                            std::vector<std::string> extra = {})
    {
        // The title is derived from the class: "Painter" gets "Painter window", which the first
        // test reads back from the list.
        std::vector<std::string> arguments{"--class", className, "--window-title", className + " window"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto& process = session_->startWindowClient(arguments, className);
        const auto window = session_->waitForClient(className);
        EXPECT_TRUE(window && session_->waitForActiveClass(className)) << session_->logs();
        return {&process, window.value_or(XCB_WINDOW_NONE)};
    }

    // A window of this test's own, of the given EWMH type, mapped.
    xcb_window_t createWindow(X11Rect rect, std::string_view type, std::vector<std::uint32_t> strut = {})
    {
        auto& connection = *session_->connection();
        const X11Properties properties(connection);
        const xcb_window_t window = xcb_generate_id(connection.get());
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window, connection.root(),
                          static_cast<std::int16_t>(rect.x), static_cast<std::int16_t>(rect.y),
                          static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Type and strut are in place before the map request, because a window manager decides how
        // to treat a window when it is mapped.
        properties.setWindowClass(window, {"panel", "TestPanel"});
        properties.setAtoms(window, "_NET_WM_WINDOW_TYPE", {connection.atoms().get(type)});
        if (!strut.empty())
            properties.setCardinals(window, "_NET_WM_STRUT_PARTIAL", strut);
        xcb_map_window(connection.get(), window);
        // Flushing sends the requests but does not wait for them to take effect. A caller that
        // needs the window managed or listed has to wait for that itself.
        connection.flush();
        return window;
    }

    std::optional<X11Session> session_;
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11WindowListTest, TheListDescribesEveryClientTopmostFirstWithItsFrame)
{
    start();
    const auto [painter, painterWindow] = startClient("Painter", {"--position", "30,40"});
    const pid_t logo = session_->startClient({"xlogo"}).pid();
    const auto logoWindow = session_->waitForClient("XLogo");
    // The logo must be active before the list is read, since the checks below count on it being
    // topmost.
    ASSERT_TRUE(logoWindow && session_->waitForActiveClass("XLogo"));

    const auto all = listed(desktop_->windowServer(), WindowListOptions::excludeDesktopElements);
    ASSERT_EQ(all.size(), 2u);
    // Started last, so on top and first in the list; Painter follows at index 1.
    EXPECT_EQ(all[0].number, *logoWindow);
    EXPECT_EQ(all[0].owner, logo);
    EXPECT_EQ(all[0].ownerName, "XLogo");
    EXPECT_EQ(all[1].number, painterWindow);
    EXPECT_EQ(all[1].owner, painter->pid());
    EXPECT_EQ(all[1].name, "Painter window");
    for (const auto& entry : all) {
        EXPECT_EQ(entry.layer, 0);
        EXPECT_TRUE(entry.onScreen);
        // Compared with the frame's geometry, so whatever the window manager draws around the
        // client belongs to the bounds.
        EXPECT_EQ(entry.bounds, session_->state().frameGeometry(static_cast<xcb_window_t>(entry.number)));
    }

    auto& accessibility = desktop_->accessibility();
    const auto windows = accessibility.attributeValue(accessibility.applicationElement(painter->pid()), "AXWindows");
    ASSERT_TRUE(windows.ok());
    // Set before the request below, so that minimising has two seconds to be answered.
    accessibility.setMessagingTimeout(std::get<std::vector<AccessibilityElement>>(*windows).front(), seconds(2));
    accessibility.setAttributeValue(std::get<std::vector<AccessibilityElement>>(*windows).front(), "AXMinimized", true);
    // Older compilers do not let a lambda capture a structured binding by [&] alone; the init
    // capture gives it an ordinary reference under the same name. The other lambdas of this form
    // do it for the same reason.
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] {
        const auto after = listed(desktop_->windowServer(), WindowListOptions::excludeDesktopElements);
        // A minimised window keeps its entry, still second, and merely loses its on-screen flag.
        return after.size() == 2 && after[1].number == painterWindow && !after[1].onScreen;
    })) << "minimised";
    // Lives outside the lambda so that the failure message can give the count of the last attempt.
    std::vector<Listed> shown;
    EXPECT_TRUE(eventually([&] {
        // With this option the minimised window drops out altogether, which leaves the logo.
        shown = listed(desktop_->windowServer(), WindowListOptions::onScreenOnly);
        return shown.size() == 1 && shown[0].number == *logoWindow;
    })) << shown.size() << " on screen";
}

TEST_F(X11WindowListTest, PanelsAndDocksAreNotOrdinaryWindowsNorTheirOwnersOrdinaryApplications)
{
    start();
    const auto [painter, painterWindow] = startClient("Painter");
    // Panel and dock are made over the test's own connection, so their owner is this test process,
    // as the policy and AXWindows checks below expect.
    const xcb_window_t panel = createWindow({10, 10, 200, 100}, "_NET_WM_WINDOW_TYPE_UTILITY");
    // The strut's third value keeps 30 pixels at the top, the dock's height. The ninth and tenth
    // give the columns it spans: a width of 1280 starting at 0 ends at 1279, the last column
    // included.
    const xcb_window_t dock = createWindow({0, 0, 1280, 30}, "_NET_WM_WINDOW_TYPE_DOCK",
                                           {0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
    // Painter, panel and dock make three; waiting for them here lets the single readings below
    // find the window manager done.
    ASSERT_TRUE(eventually([&] { return session_->state().clientList().size() == 3; }));

    std::map<std::int64_t, std::int64_t> layers;
    for (const auto& entry : listed(desktop_->windowServer(), 0))
        layers[entry.number] = entry.layer;
    EXPECT_EQ(layers[painterWindow], 0);
    EXPECT_EQ(layers[panel], 3);
    EXPECT_EQ(layers[dock], 20);

    std::map<pid_t, ApplicationActivationPolicy> policies;
    for (const auto& application : desktop_->workspace().runningApplications())
        policies[application.processIdentifier] = application.activationPolicy;
    EXPECT_EQ(policies[painter->pid()], ApplicationActivationPolicy::regular);
    // This process has two windows on screen, yet neither is an ordinary one, so it counts as an
    // accessory and not as a regular application.
    EXPECT_EQ(policies[::getpid()], ApplicationActivationPolicy::accessory);
    // A dock is nobody's window to list or move.
    EXPECT_TRUE(desktop_->accessibility()
                    .attributeValue(desktop_->accessibility().applicationElement(::getpid()), "AXWindows")
                    .ok());
    const auto ownWindows = std::get<std::vector<AccessibilityElement>>(
        *desktop_->accessibility().attributeValue(desktop_->accessibility().applicationElement(::getpid()), "AXWindows"));
    EXPECT_EQ(ownWindows.size(), 1u) << "the panel, not the dock";
}

TEST_F(X11WindowListTest, ApplicationsAreActivatedHiddenAndAskedToQuitThroughTheirWindows)
{
    start();
    const auto [painter, painterWindow] = startClient("Painter");
    const auto [writer, writerWindow] = startClient("Writer");
    auto& applications = desktop_->applications();
    // Reads the state from the session rather than from the desktop under test, so the check does
    // not rest on the code it checks.
    auto hidden = [&](xcb_window_t window) {
        const auto states = session_->state().wmState(window);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
    };

    // Writer was started last and has the focus, so Painter becomes active here only if the
    // request is really carried out.
    EXPECT_TRUE(applications.activate(painter->pid()));
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] { return session_->state().activeWindow() == painterWindow; }));
    EXPECT_TRUE(applications.hide(painter->pid()));
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] { return hidden(painterWindow); }));
    // Activating a hidden application has to do two things: bring its window back and give it the
    // focus. They are awaited separately, since one may come before the other.
    EXPECT_TRUE(applications.activate(painter->pid()));
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] { return !hidden(painterWindow); }));
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] { return session_->state().activeWindow() == painterWindow; }));
    EXPECT_FALSE(applications.activate(999999)) << "no such process";

    // A record of the pid from before the process there started (the pid
    // taken over since) reaches nobody.
    std::optional<RunningApplication> writerApplication;
    for (const auto& application : desktop_->workspace().runningApplications()) {
        if (application.processIdentifier == writer->pid())
            writerApplication = application;
    }
    // The start time must be known, because the altered record below is derived from it.
    ASSERT_TRUE(writerApplication && writerApplication->startTicks);
    // Same pid, start time one tick lower: 5000 would become 4999. The pid alone must not be
    // enough to reach the process.
    RunningApplication earlier = *writerApplication;
    *earlier.startTicks -= 1;
    EXPECT_FALSE(applications.terminate(earlier));

    // The client stays when its last window closes, as some programs do:
    // once nothing is left to ask, it is told to end.
    EXPECT_TRUE(applications.terminate(*writerApplication));
    // Writer's window has gone and Painter's is the one left.
    EXPECT_TRUE(eventually([&, &painterWindow = painterWindow] { return session_->state().clientList() == std::vector{painterWindow}; }));
    EXPECT_TRUE(eventually([&, &writer = writer] { return !writer->isRunning(); }));
    // Ending one application leaves the other's process alone.
    EXPECT_TRUE(painter->isRunning());
}

TEST_F(X11WindowListTest, WithoutAnEwmhWindowManagerTheClientsAreThoseIcccmNamesAndRequestsAreRefused)
{
    X11SessionOptions options;
    // Without a window manager no client list is kept on the root, and windows stay where they
    // were created, with no frame around them.
    options.windowManager = false;
    start(options);
    // What an ICCCM window manager does to a window it manages.
    const xcb_window_t managed = createWindow({20, 30, 300, 200}, "_NET_WM_WINDOW_TYPE_NORMAL");
    // Mapped just like the first but never given WM_STATE, so it must stay out of the list.
    createWindow({400, 30, 300, 200}, "_NET_WM_WINDOW_TYPE_NORMAL");
    // ICCCM's WM_STATE holds the state and an icon window: 1 is the normal state, and 0 means
    // there is no icon window.
    X11Properties(*session_->connection()).setValues(managed, "WM_STATE", "WM_STATE", {1, 0});
    // The list below is read once, without polling, so the property has to be at the server by
    // then.
    session_->connection()->sync();

    const auto all = listed(desktop_->windowServer(), 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].number, managed);
    // There is no frame, so the bounds are exactly the rectangle asked for.
    EXPECT_EQ(all[0].bounds, (X11Rect{20, 30, 300, 200}));
    // createWindow writes no pid itself; the owner must still come out as this process.
    EXPECT_EQ(all[0].owner, ::getpid());
    EXPECT_FALSE(desktop_->workspace().frontmostApplication().has_value());

    auto& accessibility = desktop_->accessibility();
    const auto windows = accessibility.attributeValue(accessibility.applicationElement(::getpid()), "AXWindows");
    ASSERT_TRUE(windows.ok());
    const auto& elements = std::get<std::vector<AccessibilityElement>>(*windows);
    ASSERT_EQ(elements.size(), 1u);
    // Moving, raising and activating are requests to a window manager. With none to carry them out
    // they must report failure rather than claim success.
    EXPECT_EQ(accessibility.setAttributeValue(elements[0], "AXPosition", AccessibilityPoint{0, 0}),
              AccessibilityError::cannotComplete);
    EXPECT_EQ(accessibility.performAction(elements[0], "AXRaise"), AccessibilityError::cannotComplete);
    EXPECT_FALSE(desktop_->applications().activate(::getpid()));
    // The displays come from the server and not from a window manager, so they are still there.
    EXPECT_EQ(desktop_->displays().screens().size(), 1u);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// The server's word that the list changed comes for a window that opens,
// for one whose state the window manager changes, and for focus moving.
TEST_F(X11WindowListTest, TheWatchHearsWindowsComeChangeStateAndTakeTheFocus)
{
    start();
    X11WindowListWatch watch(session_->display());
    ASSERT_TRUE(watch.isConnected());
    auto queue = std::make_shared<SerialQueueThread>("window-list-watch-test");
    // Raised on the queue's thread, read and reset on the test's, hence atomic.
    std::atomic<int> heard{0};
    auto subscription = watch.observeWindowListChanges(queue, [&] { ++heard; });

    const auto [first, firstWindow] = startClient("WatchedFirst");
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "a window came";

    auto& connection = *session_->connection();
    // Sends an EWMH request as a pager would: a client message about the window, addressed to the
    // root. The substructure masks deliver it to the window manager, which selects those events
    // there.
    const auto sendToRoot = [&](xcb_window_t window, std::string_view type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = connection.atoms().get(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        connection.flush();
    };
    // The second client takes the focus, so that handing it back to the first further down is a
    // real change.
    const auto [second, secondWindow] = startClient("WatchedSecond");
    ASSERT_NE(secondWindow, XCB_WINDOW_NONE);
    ASSERT_TRUE(session_->waitForActiveClass("WatchedSecond"));

    // Reset so that a word already counted does not satisfy the next wait.
    heard = 0;
    // The values mean: 1 to add the state, the state itself, no second state, and 1 for a request
    // by an ordinary application. The window is not the active one, so a change in the background
    // is heard too.
    sendToRoot(firstWindow, "_NET_WM_STATE",
               {1, connection.atoms().get("_NET_WM_STATE_MAXIMIZED_VERT"), 0, 1, 0});
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "a listed window's state changed";

    heard = 0;
    // Source 2 marks a request from a pager or similar tool, which window managers treat as the
    // user's own wish.
    sendToRoot(firstWindow, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0, 0, 0});
    EXPECT_TRUE(session_->waitForActiveClass("WatchedFirst"));
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "the focus moved";

    subscription.cancel();
}

// A listed window's title, position and size come as details: the list's
// own word stays for windows that come and go, so a strip at rest asks for
// nothing while nothing changes.
TEST_F(X11WindowListTest, TheWatchHearsATitleAMoveAndAResizeAsDetails)
{
    start();
    X11WindowListWatch watch(session_->display());
    ASSERT_TRUE(watch.isConnected());
    auto queue = std::make_shared<SerialQueueThread>("window-detail-watch-test");
    std::atomic<int> details{0};
    auto subscription = watch.observeWindowDetailChanges(queue, [&] { ++details; });
    const auto [client, window] = startClient("Detailed", {"--position", "30,40"});
    ASSERT_NE(window, XCB_WINDOW_NONE);

    auto& connection = *session_->connection();
    const X11Properties properties(connection);
    details = 0;
    // Written over the test's connection, not the client's: the server reports a property change
    // no matter who made it.
    properties.setUtf8(window, "_NET_WM_NAME", "Renamed");
    connection.flush();
    EXPECT_TRUE(eventually([&] { return details > 0; })) << "the title changed";

    details = 0;
    const std::uint32_t moved[] = {200, 150};
    // The window manager holds the redirect, so the server hands it this request and the manager
    // does the moving. The values must follow the order of the mask bits, x before y.
    xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    connection.flush();
    EXPECT_TRUE(eventually([&] { return details > 0; })) << "the window moved";

    details = 0;
    const std::uint32_t resized[] = {420, 310};
    xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, resized);
    connection.flush();
    EXPECT_TRUE(eventually([&] { return details > 0; })) << "the window was resized";

    subscription.cancel();
}

// A window manager may switch the desktop, or show, hide and move a window,
// through the root's property and the window's frame alone, without a word
// to the client: the watch hears the list change, and the move as a
// detail. The test is that window manager: it lists a client of its own
// inside a frame of its own; menus and tooltips (override-redirect
// windows) shown and hidden on the root are no frames.
TEST_F(X11WindowListTest, TheWatchHearsADesktopSwitchAndAFrameShownHiddenOrMovedWithoutItsClient)
{
    X11SessionOptions options;
    options.windowManager = false;
    start(options);
    auto& connection = *session_->connection();
    xcb_connection_t* c = connection.get();
    const X11Properties properties(connection);
    // Takes the parent so that it can make both a frame on the root and a client inside it.
    // Override-redirect marks a window that window managers leave alone, such as a menu.
    const auto makeWindow = [&](xcb_window_t parent, X11Rect rect, bool overrideRedirect) {
        const xcb_window_t made = xcb_generate_id(c);
        const std::uint32_t redirect = overrideRedirect ? 1 : 0;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, made, parent, static_cast<std::int16_t>(rect.x),
                          static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                          static_cast<std::uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &redirect);
        return made;
    };
    const xcb_window_t frame = makeWindow(connection.root(), {40, 40, 320, 240}, false);
    // The client sits 20 pixels down in the frame and is 220 high, so it fills the frame's 240 and
    // leaves a strip on top for a title.
    const xcb_window_t client = makeWindow(frame, {0, 20, 320, 220}, false);
    // Mapped inside a frame that is not mapped yet, so it cannot be seen. Showing or hiding the
    // frame later changes that without any map or unmap of the client itself.
    xcb_map_window(c, client);
    // The desktop is 0 before the watch exists, so the later switch to 1 is a true change.
    properties.setCardinals(connection.root(), "_NET_CURRENT_DESKTOP", {0});
    connection.sync();

    X11WindowListWatch watch(session_->display());
    ASSERT_TRUE(watch.isConnected());
    auto queue = std::make_shared<SerialQueueThread>("window-frame-watch-test");
    std::atomic<int> heard{0};
    std::atomic<int> details{0};
    auto listSubscription = watch.observeWindowListChanges(queue, [&] { ++heard; });
    auto detailSubscription = watch.observeWindowDetailChanges(queue, [&] { ++details; });
    // Clears both counters before the change, so that what is counted afterwards is put down to
    // that change, and then flushes, since XCB would otherwise hold the requests back.
    const auto act = [&](const std::function<void()> change) {
        heard = 0;
        details = 0;
        change();
        connection.flush();
    };

    // The root's list is what tells the watch of the client, and through it of the frame. The
    // steps below depend on that, so a failure here ends the test.
    act([&] { properties.setValues(connection.root(), "_NET_CLIENT_LIST", "WINDOW", {client}); });
    ASSERT_TRUE(eventually([&] { return heard > 0; })) << "the client was listed";

    act([&] { xcb_map_window(c, frame); });
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "the frame was shown";
    act([&] { properties.setCardinals(connection.root(), "_NET_CURRENT_DESKTOP", {1}); });
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "the desktop switched";
    act([&] { xcb_unmap_window(c, frame); });
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "the frame was hidden";
    // The frame was hidden a step earlier and is moved while unmapped; its new position still has
    // to come as a detail.
    act([&] {
        const std::uint32_t moved[] = {260, 180};
        xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    });
    EXPECT_TRUE(eventually([&] { return details > 0; })) << "the frame moved";

    // A menu shown, moved and hidden is no frame: once a later switch is
    // heard, that switch was the only word.
    const xcb_window_t menu = makeWindow(connection.root(), {500, 300, 120, 200}, true);
    // The server carries out one connection's requests in order, so anything the menu caused comes
    // before the desktop switch sent last. Waiting for the switch therefore gives the menu's
    // events their chance to be counted.
    act([&] {
        xcb_map_window(c, menu);
        const std::uint32_t moved[] = {520, 320};
        xcb_configure_window(c, menu, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
        xcb_unmap_window(c, menu);
        properties.setCardinals(connection.root(), "_NET_CURRENT_DESKTOP", {0});
    });
    EXPECT_TRUE(eventually([&] { return heard > 0; })) << "the desktop switched back";
    // One word for the switch and none for the menu; a menu taken for a frame would raise this
    // count or the details below.
    EXPECT_EQ(heard, 1) << "a word of the menu";
    EXPECT_EQ(details, 0) << "a word of the menu";

    listSubscription.cancel();
    detailSubscription.cancel();
}

TEST(X11WindowListWatchTest, WithoutADisplayItAnnouncesNothing)
{
    // A display that cannot be opened must leave a watch that can be built and asked, and that
    // says it is not connected.
    X11WindowListWatch watch("unix:no-such-display-9999");
    EXPECT_FALSE(watch.isConnected());
}

// A program may name its window the moment it is listed, before the watch
// could ask to hear of the window; the title must still come as a detail,
// or a strip at rest would show the old one. The test lists the window
// itself, as a window manager would, and names it while it holds the
// server, so that the name always comes first.
TEST_F(X11WindowListTest, ATitleGivenAsTheWindowIsListedComesAsADetail)
{
    X11SessionOptions options;
    options.windowManager = false;
    start(options);
    X11WindowListWatch watch(session_->display());
    ASSERT_TRUE(watch.isConnected());
    auto queue = std::make_shared<SerialQueueThread>("window-detail-watch-test");
    std::atomic<int> changes{0};
    std::atomic<int> details{0};
    auto listSubscription = watch.observeWindowListChanges(queue, [&] { ++changes; });
    auto detailSubscription = watch.observeWindowDetailChanges(queue, [&] { ++details; });
    // Created and mapped but not yet on the root's client list, because no window manager runs to
    // put it there.
    const xcb_window_t window = createWindow({20, 30, 300, 200}, "_NET_WM_WINDOW_TYPE_NORMAL");

    auto& connection = *session_->connection();
    const X11Properties properties(connection);
    // While the server is held, requests from other connections wait. The watch cannot ask for the
    // window's events between the two properties, so the name is set before it can react to the
    // listing.
    xcb_grab_server(connection.get());
    properties.setValues(connection.root(), "_NET_CLIENT_LIST", "WINDOW", {window});
    properties.setUtf8(window, "_NET_WM_NAME", "Named at once");
    xcb_ungrab_server(connection.get());
    // The grab, both properties and the release may sit in XCB's buffer until now; without this
    // the server could stay unasked while the test waits.
    connection.flush();
    EXPECT_TRUE(eventually([&] { return changes > 0; })) << "the window was listed";
    // The name was set before the watch could react to the listing, so this detail cannot depend
    // on a later property change: nothing else is written to the window.
    EXPECT_TRUE(eventually([&] { return details > 0; })) << "the title given meanwhile";

    listSubscription.cancel();
    detailSubscription.cancel();
}

} // namespace
} // namespace platform
