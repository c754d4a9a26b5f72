// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsWindowDriver.h"

#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "WindowManagerTurn.h"

#include "Platform/X11/X11Reply.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

namespace tervalin::testing {

namespace {

// Kept clear at the window's bottom edge.
constexpr int bottomMargin = 10;
// Readings of the same place in a row that tell the part has stopped moving.
constexpr int stillReadings = 3;
// AT-SPI's state of an object whose application has let it go.
constexpr unsigned defunctState = 6;

std::string placeText(const std::optional<X11Rect>& rect)
{
    if (!rect)
        return "nowhere";
    return std::to_string(rect->width) + "x" + std::to_string(rect->height) + " at " + std::to_string(rect->x) + ","
           + std::to_string(rect->y);
}

// The window straight below the root that holds `window`: its frame once
// the window manager has taken it in.
std::optional<xcb_window_t> topLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window)
{
    for (;;) {
        const auto tree = platform::x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root)
            return window;
        window = tree->parent;
    }
}

// The window straight below the root that a press at (x, y) reaches, as the
// server finds it: the topmost one mapped there.
std::optional<xcb_window_t> topLevelAt(xcb_connection_t* c, xcb_window_t root, int x, int y)
{
    const auto place = platform::x11Reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, root, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
        nullptr));
    if (!place || place->child == XCB_WINDOW_NONE)
        return std::nullopt;
    return place->child;
}

} // namespace

SettingsWindowDriver::SettingsWindowDriver(X11Session& session, vantrel::ipc::testing::ChildProcess& application,
                                           AtspiTree* tree)
    : session_(session), application_(application), tree_(tree)
{
}

std::string SettingsWindowDriver::log() const
{
    return session_.logs() + app::testing::applicationErrors(&application_);
}

std::optional<xcb_window_t> SettingsWindowDriver::window() const
{
    for (const xcb_window_t window : session_.state().clientList()) {
        if (session_.state().title(window) == "Tervalin" && app::testing::isViewable(session_.connection()->get(), window))
            return window;
    }
    return std::nullopt;
}

bool SettingsWindowDriver::bringToFront()
{
    const auto shown = window();
    return shown && activate(session_, *shown);
}

bool SettingsWindowDriver::activate(X11Session& session, xcb_window_t window)
{
    if (session.state().activeWindow() == window)
        return true;
    app::testing::activateWindow(session, window);
    return eventually([&] { return session.state().activeWindow() == window; });
}

bool SettingsWindowDriver::waitUntilReady(std::chrono::milliseconds limit, WaitSite site)
{
    // One limit for the three: the agents answer and the window shows a
    // while after the start, each in the time the others take too, so a
    // limit of its own for each would only make a hang's test longer.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    return app::testing::waitForAgentHealth(application_, "input-agent", left(), site)
           && app::testing::waitForAgentHealth(application_, "window-agent", left(), site)
           && eventually([&] { return window().has_value(); }, left(), site)
           && (tree_ == nullptr
               || tree_->waitForWindow(application_.pid(), "Tervalin",
                                       std::max(left(), std::chrono::milliseconds(X11Session::startLimit))));
}

std::optional<platform::AtspiObject> SettingsWindowDriver::find(const std::string& role, const std::string& name,
                                                                std::chrono::milliseconds limit)
{
    if (tree_ == nullptr)
        return std::nullopt;
    return tree_->waitFor(application_.pid(), role, name, limit);
}

std::string SettingsWindowDriver::describe()
{
    return tree_ == nullptr ? std::string("(no accessibility bus)") : tree_->describe(application_.pid());
}

std::optional<platform::AtspiObject> SettingsWindowDriver::findRow(const std::string& name,
                                                                  std::chrono::milliseconds limit)
{
    return find("list item", name, limit);
}

bool SettingsWindowDriver::openSection(const std::string& title) { return click("push button", title); }

std::optional<std::pair<int, int>> SettingsWindowDriver::onScreen(std::pair<int, int> at) const
{
    const auto shown = window();
    const auto origin = shown ? app::testing::screenOrigin(session_, *shown) : std::nullopt;
    if (!origin)
        return std::nullopt;
    return std::pair<int, int>{origin->first + at.first, origin->second + at.second};
}

std::optional<std::pair<int, int>> SettingsWindowDriver::bringIntoView(const platform::AtspiObject& object)
{
    if (tree_ == nullptr)
        return std::nullopt;
    std::optional<X11Rect> last;
    int still = 0;
    // The scroll bar that takes the wheel over the panel's right edge, and
    // where it stood before the last step, until the panel has taken that
    // step: a busy application may answer the bus before it has read the
    // wheel, and a place read then, or a step given on its word, would be
    // wrong once it has.
    std::optional<platform::AtspiObject> bar;
    std::optional<double> steppedFrom;
    bool lost = false;
    eventually([&] {
        if (steppedFrom) {
            const auto standing = tree_->value(*bar);
            if (!standing || standing->current == *steppedFrom)
                return false;
            steppedFrom.reset();
        }
        const auto shown = window();
        const auto frame = shown ? session_.state().geometry(*shown) : std::nullopt;
        const auto origin = shown ? app::testing::screenOrigin(session_, *shown) : std::nullopt;
        const auto onServer = shown ? windowOnServer(*shown) : std::nullopt;
        const auto extents = onServer ? placeOnScreen(object, *onServer) : std::nullopt;
        if (!shown)
            missed_ = "the settings window is not shown";
        if (!frame || !origin || !extents || extents->width <= 0) {
            still = 0;
            // Asked only when the place cannot be read: each question waits
            // for the application's main thread, which a busy machine makes
            // slow to answer.
            lost = onServer && !extents && gone(object);
            return lost;
        }
        const int top = origin->second;
        const int bottom = origin->second + static_cast<int>(frame->height) - bottomMargin;
        const bool above = extents->y < top;
        const bool below = extents->y + extents->height > bottom;
        if (above || below) {
            // Over the panel's right edge, where its scroll bar lies and no
            // slider takes the wheel.
            const int wheelX = origin->first + static_cast<int>(frame->width) - 6;
            const int wheelY = origin->second + static_cast<int>(frame->height) / 2;
            if (!bar)
                bar = tree_->shownAt(application_.pid(), "scroll bar", wheelX, wheelY);
            const auto standing = bar ? tree_->value(*bar) : std::nullopt;
            const bool canMove =
                standing && (above ? standing->current > standing->minimum : standing->current < standing->maximum);
            if (canMove) {
                session_.input().movePointer(wheelX, wheelY);
                session_.input().click(above ? 4 : 5);
                session_.input().sync();
                steppedFrom = standing->current;
                still = 0;
                last.reset();
                return false;
            }
            // At the panel's end: a part that lies whole in the window is
            // taken where it is.
            if (above || extents->y + extents->height > bottom + bottomMargin) {
                still = 0;
                return false;
            }
        }
        // The taskbar strip lies over the bottom of a window placed before
        // the strip reserved its edge, until the window agent takes the
        // window off it: a press there reaches the strip. Once the window is
        // off the strip, the part lies in what shows of it or below it.
        xcb_connection_t* c = session_.connection()->get();
        const xcb_window_t root = session_.connection()->root();
        const auto reached = topLevelAt(c, root, extents->x + extents->width / 2, extents->y + extents->height / 2);
        if (!reached || reached != topLevelOf(c, root, *shown)) {
            missed_ = "a press at the part's middle, " + placeText(extents)
                      + ", reaches another window than the settings window";
            still = 0;
            last.reset();
            return false;
        }
        missed_ = "the part has not stood still: " + placeText(last) + ", then " + placeText(extents);
        still = extents == last ? still + 1 : 0;
        last = extents;
        return still >= stillReadings;
    });
    if (lost) {
        missed_ = "the part is no longer on the bus";
        return std::nullopt;
    }
    if (still < stillReadings)
        return std::nullopt;
    return std::pair<int, int>{last->x + last->width / 2, last->y + last->height / 2};
}

std::optional<X11Rect> SettingsWindowDriver::windowOnServer(xcb_window_t window) const
{
    const auto origin = app::testing::screenOrigin(session_, window);
    const auto geometry = session_.state().geometry(window);
    if (!origin || !geometry)
        return std::nullopt;
    return X11Rect{origin->first, origin->second, geometry->width, geometry->height};
}

std::optional<X11Rect> SettingsWindowDriver::placeOnScreen(const platform::AtspiObject& object,
                                                          const X11Rect& onServer)
{
    // The application's window is read again after the part: both readings
    // must agree with the server, or the application has not yet learnt of
    // a move or a new size, or learnt of one in between. The window's
    // object is looked up once, and again only when it no longer answers:
    // the lookup reads the top of the application's tree.
    auto before = windowObject_ ? tree_->screenExtents(*windowObject_) : std::nullopt;
    if (!before) {
        windowObject_ = tree_->window(application_.pid(), "Tervalin");
        before = windowObject_ ? tree_->screenExtents(*windowObject_) : std::nullopt;
    }
    const auto place = before == onServer ? tree_->screenExtents(object) : std::nullopt;
    const auto after = place ? tree_->screenExtents(*windowObject_) : std::nullopt;
    if (before == onServer && !place) {
        missed_ = "the part's place cannot be read";
        return std::nullopt;
    }
    if (before != onServer || after != onServer) {
        missed_ = "the application has the window " + placeText(before != onServer ? before : after)
                  + ", the server " + placeText(onServer);
        return std::nullopt;
    }
    return place;
}

bool SettingsWindowDriver::gone(const platform::AtspiObject& object)
{
    const auto defunct = tree_->hasState(object, defunctState);
    return !defunct || *defunct;
}

bool SettingsWindowDriver::click(const platform::AtspiObject& object, int button)
{
    // Another program may move the window at any moment, as the window
    // agent takes it off the taskbar strip: the press is given only while
    // the server serves this connection alone and has the window where it
    // had it when the part's place was read, and the press there reaches
    // the window. The application is asked nothing meanwhile: it may be
    // waiting on the server itself.
    //
    // The window manager takes every press into a window first (a click
    // focuses and raises it) and gives it on to the window once it has
    // read it, where the window is then: a move it had been asked for
    // before and carries out before it reads the press would take the
    // press elsewhere. So it has carried out what it was asked before the
    // window is looked at under the grab.
    xcb_connection_t* c = session_.connection()->get();
    const xcb_window_t root = session_.connection()->root();
    missed_.clear();
    bool given = false;
    bool lost = false;
    eventually([&] {
        const auto shown = window();
        if (!shown)
            missed_ = "the settings window is not shown";
        if (!shown || !bringIntoView(object)) {
            lost = tree_ != nullptr && gone(object);
            return lost;
        }
        const auto onServer = windowOnServer(*shown);
        const auto place = onServer ? placeOnScreen(object, *onServer) : std::nullopt;
        if (!place)
            return false;
        const int x = place->x + place->width / 2;
        const int y = place->y + place->height / 2;
        if (!windowManagerCaughtUp(session_)) {
            missed_ = "the window manager did not answer";
            return false;
        }
        xcb_grab_server(c);
        const auto reached = topLevelAt(c, root, x, y);
        if (windowOnServer(*shown) == onServer && reached && reached == topLevelOf(c, root, *shown)) {
            session_.input().movePointer(x, y);
            session_.input().click(button);
            lastClick_ = {{x, y}, std::chrono::system_clock::now()};
            given = true;
        } else {
            missed_ = "the window moved, or another came over the part, between the look and the click";
        }
        xcb_ungrab_server(c);
        session_.input().sync();
        return given;
    });
    return given;
}

std::string SettingsWindowDriver::lastClick() const
{
    if (!lastClick_)
        return "no click was given";
    return "the last click was given at (" + std::to_string(lastClick_->first.first) + ", "
           + std::to_string(lastClick_->first.second) + ") at " + logTimeOf(lastClick_->second) + " UTC";
}

std::string logTimeOf(std::chrono::system_clock::time_point at)
{
    const auto since = at.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds));
    return text;
}

bool SettingsWindowDriver::click(const std::string& role, const std::string& name, int button)
{
    return eventually([&] {
        const auto found = find(role, name);
        if (!found)
            missed_ = "no " + role + " \"" + name + "\" on the bus";
        return found && click(*found, button);
    });
}

bool SettingsWindowDriver::chooseFromMenu(const std::function<void()>& open, int item)
{
    const auto popups = [&] {
        auto shown = session_.state().shownPopups();
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const std::vector<xcb_window_t> before = popups();
    open();
    std::optional<xcb_window_t> menu;
    // The menu grabs the keyboard once it is mapped; keys given before would
    // reach the window under it.
    const bool shown = eventually([&] {
        for (const xcb_window_t window : popups()) {
            if (!std::binary_search(before.begin(), before.end(), window))
                menu = window;
        }
        return menu.has_value() && session_.state().keyboardIsGrabbed();
    });
    if (!shown)
        return false;
    // The first Down lights its first item.
    for (int step = 0; step <= item; ++step)
        session_.input().tap(XKB_KEY_Down);
    session_.input().tap(XKB_KEY_Return);
    session_.input().sync();
    return eventually([&] { return !session_.state().isViewable(*menu); });
}

} // namespace tervalin::testing
