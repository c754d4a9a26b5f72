// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Desktop/Contract/X11ContractDesktop.h"

#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <xcb/randr.h>

namespace platform::contract {

namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11SessionOptions;

// Runs the contract against a real X11 session. Each action sends a request to the window manager
// or the X server, then polls the session's state until the result shows, and throws with the
// session's logs if it never does. start() records each process and its windows by pid, and kill()
// relies on that record. The helpers first turn the contract's options and frames into the
// session's own types.
X11SessionOptions sessionOptions(const ContractDesktopOptions& options)
{
    // A single display sets only the size and leaves the monitor list at its default.
    if (options.displays == 1) {
        X11SessionOptions single;
        single.width = options.width;
        single.height = options.height;
        return single;
    }
    X11SessionOptions arranged;
    // The screen has to hold all monitors side by side: three displays of 1280 need a width of
    // 3840.
    arranged.width = options.width * options.displays;
    arranged.height = options.height;
    for (int index = 0; index < options.displays; ++index)
        arranged.monitors.push_back({index * options.width, 0, options.width, options.height});
    return arranged;
}

// Rounds to whole pixels, halves away from zero, so 10.5 becomes 11. place() compares the result
// for exact equality with the geometry the session reports.
X11Rect rectOf(const AccessibilityFrame& frame)
{
    return {static_cast<int>(std::lround(frame.origin.x)), static_cast<int>(std::lround(frame.origin.y)),
            static_cast<int>(std::lround(frame.size.width)), static_cast<int>(std::lround(frame.size.height))};
}

// Turns a failed step into an exception carrying the session's logs. A wait passed as the
// condition has already finished by the time this runs.
void require(bool condition, const std::string& what, const tervalin::testing::X11Session& session)
{
    if (!condition)
        throw std::runtime_error(what + "\n" + session.logs());
}

} // namespace

// The reader and the requests use the session's connection, so session_ must stay declared before
// them. The desktop is made last, in the body, once the session is up.
X11ContractDesktop::X11ContractDesktop(const ContractDesktopOptions& options)
    : session_(sessionOptions(options)), reader_(session_.connection()),
      requests_(std::make_shared<X11ClientList>(session_.connection()))
{
    desktop_ = std::make_unique<X11Desktop>(session_.display(), std::make_shared<X11ProcessTrust>(session_.display()));
}

// Drops the desktop first, while the session whose display it was given still exists.
X11ContractDesktop::~X11ContractDesktop() { desktop_.reset(); }

void X11ContractDesktop::place(xcb_window_t window, const AccessibilityFrame& frame)
{
    const auto target = rectOf(frame);
    std::optional<X11ClientWindow> framed;
    // A frame that still equals the client area means no decorations have been added yet. The
    // request below takes this reading, so it has to wait for the real frame.
    require(eventually([&] {
                framed = reader_.read(window, X11ClientFields::frame | X11ClientFields::state);
                return framed && framed->frame() != framed->client;
            }),
            "the window manager never framed the window", session_);
    // Success here only means the request could be made; the wait that follows confirms the window
    // arrived.
    require(requests_.moveResize(*framed, X11WindowRect{target.x, target.y, target.width, target.height}, true, true),
            "the window manager does not move windows", session_);
    require(eventually([&] { return session_.state().frameGeometry(window) == target; }),
            "the window did not move there", session_);
}

StartedApplication X11ContractDesktop::start(const std::string& name, const std::vector<AccessibilityFrame>& frames)
{
    const auto count = frames.size();
    // One process opens all the windows, so they share a pid and a class.
    auto& process =
        session_.startWindowClient({"--class", name, "--window-title", name, "--windows", std::to_string(count)}, name);
    StartedApplication started{process.pid(), {}};
    const auto& state = session_.state();
    // Matches the class as well as the title, so a window of another application with the same
    // title is not picked up. Returns nothing when no listed window fits.
    auto titled = [&](const std::string& title) -> std::optional<xcb_window_t> {
        for (const auto window : state.clientList()) {
            const auto found = state.windowClass(window);
            if (found && found->className == name && state.title(window) == title)
                return window;
        }
        return std::nullopt;
    };
    // openbox lists a new window before it maps it, and raises and focuses
    // it afterwards: the windows have settled once the last one is active.
    const auto last = count == 1 ? name : name + " " + std::to_string(count);
    // For three windows of "Editor" this waits until "Editor 3" is active.
    require(eventually([&] {
                const auto active = state.activeWindow();
                return active && state.title(*active) == last;
            }),
            "the last window of " + name + " never became active", session_);
    // Looking windows up by title gives them in opening order, whatever order the client list has,
    // so windows[i] goes with frames[i].
    for (std::size_t index = 0; index < count; ++index) {
        const auto window = titled(index == 0 ? name : name + " " + std::to_string(index + 1));
        require(window.has_value(), "a window of " + name + " is missing", session_);
        started.windows.push_back(*window);
        place(*window, frames[index]);
    }
    // Keeps the process and its windows for kill(), which is given only the pid.
    processes_[started.pid] = {&process, started.windows};
    return started;
}

void X11ContractDesktop::close(std::uint32_t window)
{
    require(requests_.close(window), "the window manager does not close windows", session_);
    require(eventually([&] {
                const auto clients = session_.state().clientList();
                // openbox delists a window when it is unmapped, a moment
                // before its client destroys it.
                return std::find(clients.begin(), clients.end(), window) == clients.end() &&
                       !session_.state().geometry(window).has_value();
            }),
            "the window did not close", session_);
}

void X11ContractDesktop::kill(pid_t application)
{
    // Only a pid returned by start() is known here; at() throws std::out_of_range for others.
    auto& started = processes_.at(application);
    started.process->kill();
    // Every window of the application has to leave the client list, not just one of them.
    require(eventually([&] {
                const auto clients = session_.state().clientList();
                return std::none_of(started.windows.begin(), started.windows.end(), [&](std::uint32_t window) {
                    return std::find(clients.begin(), clients.end(), window) != clients.end();
                });
            }),
            "the killed client's windows stayed", session_);
}

// Makes room by mapping a real dock window from the test's own connection and letting the window
// manager honour its strut. For a first display 1280 wide and a height of 30, the strut reserves
// 30 at the top across x 0 to 1279, as the band's end is inclusive.
void X11ContractDesktop::reserveTopOfFirstDisplay(int height)
{
    auto& connection = *session_.connection();
    const X11Properties properties(connection);
    const auto monitors = session_.state().monitors();
    const X11Rect first = monitors.empty() ? X11Rect{0, 0, 0, 0} : monitors.front();
    const xcb_window_t dock = xcb_generate_id(connection.get());
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, dock, connection.root(), 0, 0,
                      static_cast<std::uint16_t>(first.width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The class, type and strut are set before the window is mapped, so they are in place when the
    // window manager starts managing it.
    properties.setWindowClass(dock, {"dock", "ContractDock"});
    properties.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {connection.atoms().get("_NET_WM_WINDOW_TYPE_DOCK")});
    // left, right, top, bottom, then the bands: the top one spans the first
    // display.
    properties.setCardinals(dock, "_NET_WM_STRUT_PARTIAL",
                            {0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 0,
                             static_cast<std::uint32_t>(first.width - 1), 0, 0});
    xcb_map_window(connection.get(), dock);
    // xcb buffers requests, so without the flush the map request could sit unsent while the wait
    // below runs.
    connection.flush();
    require(eventually([&] {
                const auto clients = session_.state().clientList();
                return std::find(clients.begin(), clients.end(), dock) != clients.end();
            }),
            "the dock was not managed", session_);
}

void X11ContractDesktop::disconnectDisplay(std::size_t index)
{
    auto& connection = *session_.connection();
    xcb_connection_t* c = connection.get();
    // Counted before the deletion, since the wait below expects exactly one monitor fewer.
    const auto before = session_.state().monitors().size();
    // Monitors are addressed by name, numbered from 1: index 0 is "TERVALIN-1".
    const auto name = connection.atoms().get("TERVALIN-" + std::to_string(index + 1));
    // The checked request brings the server's error back at once, so a refusal is reported as such
    // and not as a timeout.
    require(!x11Check(c, xcb_randr_delete_monitor_checked(c, connection.root(), name)), "RandR kept the monitor",
            session_);
    require(eventually([&] { return session_.state().monitors().size() == before - 1; }),
            "the monitor stayed", session_);
}

} // namespace platform::contract
