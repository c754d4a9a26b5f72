// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "tests/Support/ProgramOnPath.h"
#include "tests/Support/TestRequirement.h"
#include "tests/Support/TestMain/RegisteredWaits.h"

#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <gio/gio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

namespace tervalin::testing {

namespace fs = std::filesystem;

namespace {

// A pipe whose read end the test keeps and whose write end a child gets.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
    // One line the child writes, without its newline; nothing when the
    // child closed the pipe, the limit passed or the test ran out of time
    // first. The wait is known as `what` at `site` meanwhile.
    std::optional<std::string> readLine(std::chrono::milliseconds limit, std::string what, WaitSite site)
    {
        WaitInProgress wait(std::move(what), limit, site);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string line;
        for (;;) {
            if (wait.givenUp())
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                   std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd entry{read, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, givingUpLook).count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return std::nullopt;
            if (ready == 0)
                continue;
            char c;
            const ssize_t got = ::read(read, &c, 1);
            if (got <= 0)
                return std::nullopt;
            if (c == '\n')
                return line;
            line.push_back(c);
        }
    }
};

std::string tail(const fs::path& file, std::size_t bytes)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error)
        return {};
    std::ifstream in(file, std::ios::binary);
    const auto start = size > bytes ? size - bytes : 0;
    in.seekg(static_cast<std::streamoff>(start));
    std::string content(static_cast<std::size_t>(size - start), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

// RandR's SetMonitor, sent by hand: the request as xcb 1.15 generates it
// trips an assertion on its own length. A monitor that claims `output`
// replaces the monitor the server makes for that output by itself.
xcb_void_cookie_t setMonitor(xcb_connection_t* c, xcb_window_t root, xcb_randr_monitor_info_t monitor,
                             std::optional<xcb_randr_output_t> output)
{
    static const xcb_protocol_request_t request{3, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    xcb_randr_set_monitor_request_t header{};
    header.window = root;
    xcb_randr_output_t outputs[1] = {output.value_or(0)};
    monitor.nOutput = output ? 1 : 0;
    iovec parts[5];
    parts[2].iov_base = &header;
    parts[2].iov_len = sizeof header;
    parts[3].iov_base = &monitor;
    parts[3].iov_len = sizeof monitor;
    parts[4].iov_base = outputs;
    parts[4].iov_len = output ? sizeof outputs : 0;
    return xcb_void_cookie_t{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request)};
}

std::optional<xcb_randr_output_t> firstOutput(xcb_connection_t* c, xcb_window_t root)
{
    auto resources = platform::x11Reply(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) == 0)
        return std::nullopt;
    return *xcb_randr_get_screen_resources_current_outputs(resources.get());
}

// Polls `condition` every few milliseconds until it holds, `limit` passes
// or the test runs out of time; whether it held. The wait is known as `what`
// at `site` meanwhile (WaitRegistry), so that a test that runs out of time
// names it.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit, std::string what,
               WaitSite site)
{
    WaitInProgress wait(std::move(what), limit, site);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline || wait.givenUp())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

X11SessionOptions X11SessionOptions::sideBySide(int width, int height)
{
    X11SessionOptions options;
    options.width = 2 * width;
    options.height = height;
    options.monitors = {X11Rect{0, 0, width, height}, X11Rect{width, 0, width, height}};
    return options;
}

X11SessionOptions X11SessionOptions::arranged(std::vector<X11Rect> monitors, std::size_t primary)
{
    X11SessionOptions options;
    options.width = 0;
    options.height = 0;
    for (const auto& monitor : monitors) {
        options.width = std::max(options.width, monitor.x + monitor.width);
        options.height = std::max(options.height, monitor.y + monitor.height);
    }
    options.monitors = std::move(monitors);
    options.primaryMonitor = primary;
    return options;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit, WaitSite site)
{
    return pollUntil(condition, limit, "eventually", site);
}

std::chrono::milliseconds leftUntil(std::chrono::steady_clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - std::chrono::steady_clock::now()));
}

std::optional<std::string> X11Session::skipReason()
{
    if (isOnPath("Xvfb") || runsInCI())
        return std::nullopt;
    return "Xvfb is not installed (and CI is unset): end-to-end tests need a real X server";
}

X11Session::X11Session(X11SessionOptions options)
{
    std::string pattern = (fs::temp_directory_path() / "tervalin-x11-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    try {
        startXvfb(options);
        if (options.sessionBus || options.accessibilityBus || options.secretService
            || !options.settingsStorageEnvironment.empty())
            startSessionBus();
        if (!options.settingsStorageEnvironment.empty())
            startSettingsStorage(options.settingsStorageEnvironment);
        if (options.accessibilityBus)
            startAccessibilityBus();
        if (options.secretService)
            secrets_ = std::make_unique<PrivateSecretService>(*busAddress_, directory_ / "secrets",
                                                              Environment{{"DISPLAY", display_}});
        if (options.windowManager) {
            startWindowManager(options);
            waitForWindowManager();
        }
    } catch (const std::exception& error) {
        const std::string message = std::string(error.what()) + "\n" + logs();
        tearDown();
        throw std::runtime_error(message);
    }
}

X11Session::~X11Session()
{
    // The programs go first: what they stall while they stop counts too.
    stopClients();
    checkMainThreadStalls();
    tearDown();
}

std::vector<std::string> X11Session::mainThreadStalls(std::chrono::milliseconds over) const
{
    std::vector<std::string> stalls;
    for (const std::string& line : mainThreadStallLines()) {
        const auto onCPU = platform::onCPUMillisecondsIn(line);
        if (onCPU && *onCPU > over.count())
            stalls.push_back(line);
    }
    return stalls;
}

std::vector<std::string> X11Session::mainThreadStallLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(stallFile());
    // Each line is appended whole with one write; a last line without its
    // end is one being written.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

void X11Session::allowMainThreadStalls(std::string why) { stallsAllowedBecause_ = std::move(why); }

void X11Session::checkMainThreadStalls() const
{
    if (stallsAllowedBecause_ || directory_.empty())
        return;
    for (const std::string& stall : mainThreadStalls())
        ADD_FAILURE() << "A main thread was kept busy longer than " << stallLimit.count() << " ms: " << stall;
}

void X11Session::tearDown()
{
    stopClients();
    windowManager_.reset();
    secrets_.reset();
    settingsStorage_.reset();
    bus_.reset();
    state_.reset();
    input_.reset();
    connection_.reset();
    if (xvfb_) {
        xvfb_->terminate();
        removeServerLeftovers();
        xvfb_.reset();
    }
    if (heldDisplay_ >= 0)
        ::close(heldDisplay_);
    heldDisplay_ = -1;
    std::error_code ignored;
    if (!directory_.empty())
        fs::remove_all(directory_, ignored);
    directory_.clear();
}

void X11Session::startXvfb(const X11SessionOptions& options)
{
    Pipe displayPipe;
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    // Without auto-repeat ("-r"): a key a test holds while a program under
    // test is slow (a busy machine, a tap that hangs on purpose) would
    // otherwise reach the clients again as repeats.
    xvfb_ = std::make_unique<SessionProcess>(SessionProcess::Spec{
        .argv = {"Xvfb", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp", "-noreset", "-r"},
        .log = directory_ / "xvfb.log",
        .passFd = displayPipe.write});
    displayPipe.closeWrite();
    auto number = displayPipe.readLine(startLimit, "Xvfb's display number", {});
    if (!number || number->empty())
        throw std::runtime_error("Xvfb did not report a display");
    display_ = ":" + *number;
    connection_ = platform::X11Connection::open(display_);
    input_ = std::make_unique<X11SessionInput>(*connection_);
    state_ = std::make_unique<X11SessionState>(*connection_);

    xcb_connection_t* c = connection_->get();
    if (!options.monitors.empty())
        setMonitors(options.monitors, options.primaryMonitor);
    if (!options.resources.empty()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection_->root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
                            8, static_cast<std::uint32_t>(options.resources.size()), options.resources.data());
        connection_->flush();
    }
}

void X11Session::setMonitors(const std::vector<X11Rect>& monitors, std::size_t primary)
{
    xcb_connection_t* c = connection_->get();
    const auto output = firstOutput(c, connection_->root());
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const auto& rect = monitors[index];
        const std::string name = "TERVALIN-" + std::to_string(index + 1);
        xcb_randr_monitor_info_t monitor{};
        monitor.name = connection_->atoms().get(name);
        monitor.primary = index == primary;
        monitor.x = static_cast<std::int16_t>(rect.x);
        monitor.y = static_cast<std::int16_t>(rect.y);
        monitor.width = static_cast<std::uint16_t>(rect.width);
        monitor.height = static_cast<std::uint16_t>(rect.height);
        // A 96 dpi screen.
        monitor.width_in_millimeters = static_cast<std::uint32_t>(rect.width * 254 / 960);
        monitor.height_in_millimeters = static_cast<std::uint32_t>(rect.height * 254 / 960);
        if (auto error = platform::x11Check(c, setMonitor(c, connection_->root(), monitor, index == 0 ? output : std::nullopt)))
            throw std::runtime_error("RandR refused monitor " + name);
    }
}

void X11Session::startSessionBus()
{
    Pipe addressPipe;
    // What the bus starts (the accessibility bus) keeps its sockets here.
    const auto runtime = directory_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    bus_ = std::make_unique<SessionProcess>(SessionProcess::Spec{
        .argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                 "--address=unix:path=" + (directory_ / "bus").string(), "--print-address=3"},
        .env = {{"DISPLAY", display_}, {"XDG_RUNTIME_DIR", runtime.string()}},
        .log = directory_ / "dbus.log",
        .passFd = addressPipe.write});
    addressPipe.closeWrite();
    busAddress_ = addressPipe.readLine(startLimit, "dbus-daemon's address", {});
    if (!busAddress_ || busAddress_->empty())
        throw std::runtime_error("dbus-daemon did not report its address");
}

// dconf started by us, before anything asks the bus for it: started by the
// bus, it would keep its values in the home of whoever runs the test.
void X11Session::startSettingsStorage(const Environment& home)
{
    Environment env = home;
    env["DISPLAY"] = display_;
    env["DBUS_SESSION_BUS_ADDRESS"] = *busAddress_;
    settingsStorage_ = std::make_unique<SessionProcess>(SessionProcess::Spec{
        .argv = {"/usr/libexec/dconf-service"}, .env = env, .log = directory_ / "dconf.log"});
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        busAddress_->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    bool owned = false;
    WaitInProgress wait("dconf's name on the session bus", startLimit, {});
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    while (bus != nullptr && !owned && std::chrono::steady_clock::now() < deadline && !wait.givenUp()) {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", "ca.desrt.dconf"), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply != nullptr) {
            gboolean has = FALSE;
            g_variant_get(reply, "(b)", &has);
            owned = has != FALSE;
            g_variant_unref(reply);
        }
        if (!owned)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (bus != nullptr) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    if (error != nullptr)
        g_error_free(error);
    if (!owned)
        throw std::runtime_error("dconf did not come up on the session bus");
}

// Asking the session bus for the accessibility bus's address starts it.
void X11Session::startAccessibilityBus()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        busAddress_->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GVariant* reply = nullptr;
    if (bus != nullptr) {
        // Asked again every few seconds rather than once for the whole
        // limit, so that a test that runs out of time meanwhile ends here:
        // the bus goes on starting whoever asks.
        WaitInProgress wait("the accessibility bus's address", startLimit, {});
        const auto deadline = std::chrono::steady_clock::now() + startLimit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const auto patience = std::clamp(left, std::chrono::milliseconds(1), std::chrono::milliseconds(5000));
            reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                                                static_cast<int>(patience.count()), nullptr, &error);
            if (reply != nullptr || !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)
                || std::chrono::steady_clock::now() >= deadline || wait.givenUp())
                break;
            g_clear_error(&error);
        }
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    const std::string why = error != nullptr ? error->message : "";
    if (error != nullptr)
        g_error_free(error);
    if (reply == nullptr)
        throw std::runtime_error("the accessibility bus did not start: " + why);
    g_variant_unref(reply);
}

void X11Session::startWindowManager(const X11SessionOptions& options)
{
    fs::create_directories(directory_ / "wm-config");
    fs::create_directories(directory_ / "wm-cache");
    auto env = environment();
    env["XDG_CONFIG_HOME"] = (directory_ / "wm-config").string();
    env["XDG_CACHE_HOME"] = (directory_ / "wm-cache").string();
    windowManager_ = std::make_unique<SessionProcess>(SessionProcess::Spec{
        .argv = {"openbox", "--config-file", options.windowManagerConfig.value_or(TERVALIN_OPENBOX_RC).string(),
                 "--sm-disable"},
        .env = env,
        .log = directory_ / "openbox.log"});
}

// EWMH: the root names a check window, and that window names itself. openbox
// names it before it is ready to manage windows, and a window mapped in
// that gap is never managed; so the session also waits until a probe window
// of its own gets managed.
void X11Session::waitForWindowManager()
{
    const platform::X11Properties properties(*connection_);
    const bool checked = eventually(
        [&] {
            auto check = properties.window(connection_->root(), "_NET_SUPPORTING_WM_CHECK");
            return check && properties.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
        },
        startLimit);
    if (!checked)
        throw std::runtime_error("openbox did not come up");

    xcb_connection_t* c = connection_->get();
    WaitInProgress wait("openbox managing a window", startLimit, {});
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    // A probe mapped in that gap waits in vain, so each one waits a while
    // and the next twice as long: a busy openbox that manages a window
    // slowly still gets the time it needs.
    auto patience = std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline && !wait.givenUp()) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, connection_->root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        properties.setWindowClass(probe, {"probe", "TervalinSessionProbe"});
        xcb_map_window(c, probe);
        connection_->flush();
        const bool managed = eventually(
            [&] {
                auto clients = state_->clientList();
                return std::find(clients.begin(), clients.end(), probe) != clients.end();
            },
            std::min(patience, std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now())));
        xcb_destroy_window(c, probe);
        connection_->flush();
        if (managed) {
            if (!eventually([&] { return state_->clientList().empty(); }, startLimit))
                throw std::runtime_error("openbox keeps listing a window that is gone");
            return;
        }
        patience *= 2;
    }
    throw std::runtime_error("openbox does not manage windows");
}

pid_t X11Session::serverProcess() const { return xvfb_ ? xvfb_->pid() : -1; }

pid_t X11Session::windowManagerProcess() const { return windowManager_ ? windowManager_->pid() : -1; }

// A server started with -displayfd keeps no lock file: it takes the lowest
// number whose abstract socket it can bind, and clients try that socket
// first. So the session binds the ended server's abstract socket itself,
// without listening, the moment the server is gone: other servers pass the
// number by, and a client asking this display is refused at once.
void X11Session::endServer()
{
    if (!xvfb_ || serverEnded_)
        return;
    serverEnded_ = true;
    xvfb_->killWithoutReaping();
    const std::string name = "/tmp/.X11-unix/X" + display_.substr(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    heldDisplay_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel lets go of the server's sockets as the process ends.
    const bool held = heldDisplay_ >= 0 && eventually([&] {
        return ::bind(heldDisplay_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }, startLimit);
    xvfb_->kill();
    if (!held)
        throw std::runtime_error("could not hold the ended server's display " + display_);
}

X11Session::Environment X11Session::environment() const
{
    // An X11 session, also when the tests run inside a Wayland one. GTK 4
    // draws with OpenGL, which on Xvfb is Mesa's software rasteriser: a
    // thread for every core, and each frame of a spinner a frame's worth of
    // work on all of them. On a busy machine a file manager showing
    // "Loading…" then spends its main thread drawing, answers the
    // accessibility bus seconds late and reads its folder minutes late;
    // cairo draws the same on the main thread alone.
    Environment env{{"DISPLAY", display_},
                    {"XDG_SESSION_TYPE", "x11"},
                    {"WAYLAND_DISPLAY", ""},
                    {"GSK_RENDERER", "cairo"},
                    {std::string(platform::mainThreadStallFileVariable), stallFile().string()}};
    if (busAddress_)
        env["DBUS_SESSION_BUS_ADDRESS"] = *busAddress_;
    return env;
}

SessionProcess& X11Session::startClient(std::vector<std::string> argv, Environment env, std::string logName)
{
    auto merged = environment();
    for (auto& [name, value] : env)
        merged[name] = std::move(value);
    if (logName.empty() && !argv.empty())
        logName = fs::path(argv.front()).filename().string();
    clients_.push_back(std::make_unique<SessionProcess>(SessionProcess::Spec{
        .argv = std::move(argv), .env = std::move(merged), .log = directory_ / (logName + ".log")}));
    return *clients_.back();
}

SessionProcess& X11Session::startKeyRecorder(const std::string& className, const std::string& title,
                                             const fs::path& log)
{
    return startClient({keyRecorderPath().string(), "--class", className, "--title", title, "--log", log.string()},
                       {}, "key-recorder-" + className);
}

fs::path X11Session::keyRecorderPath() { return TERVALIN_KEY_RECORDER_PATH; }

SessionProcess& X11Session::startXtermRecordingBytes(const fs::path& log, const std::vector<std::string>& xtermOptions)
{
    std::vector<std::string> argv{"xterm"};
    argv.insert(argv.end(), xtermOptions.begin(), xtermOptions.end());
    argv.insert(argv.end(), {"-geometry", "60x10+40+40", "-e", TERVALIN_BYTE_RECORDER_PATH, log.string()});
    return startClient(std::move(argv), {}, "xterm");
}

SessionProcess& X11Session::startWindowClient(const std::vector<std::string>& arguments, std::string logName)
{
    std::vector<std::string> argv{windowClientPath().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return startClient(std::move(argv), {{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}, {"QT_QPA_PLATFORM", "xcb"}},
                       std::move(logName));
}

fs::path X11Session::windowClientPath() { return TERVALIN_WINDOW_CLIENT_PATH; }

fs::path X11Session::byteRecorderPath() { return TERVALIN_BYTE_RECORDER_PATH; }

SessionProcess& X11Session::startClientWithLayerOver(const fs::path& layer, const fs::path& folder,
                                                      std::vector<std::string> argv, Environment env,
                                                      std::string logName)
{
    if (logName.empty() && !argv.empty())
        logName = fs::path(argv.front()).filename().string();
    argv.insert(argv.begin(), {privateMountPath().string(), layer.string(), folder.string()});
    return startClient(std::move(argv), std::move(env), std::move(logName));
}

fs::path X11Session::privateMountPath() { return TERVALIN_PRIVATE_MOUNT_PATH; }

bool X11Session::canMountPrivately() { return ::geteuid() == 0; }

void X11Session::stopClients()
{
    // Newest first, as a session ends.
    while (!clients_.empty())
        clients_.pop_back();
}

std::optional<xcb_window_t> X11Session::waitForClient(const std::string& className, std::chrono::milliseconds limit,
                                                      WaitSite site) const
{
    std::optional<xcb_window_t> found;
    pollUntil([&] { return (found = state_->findClient(className)).has_value(); }, limit,
              "waitForClient(\"" + className + "\")", site);
    return found;
}

bool X11Session::waitForActiveClass(const std::string& className, std::chrono::milliseconds limit,
                                    WaitSite site) const
{
    return pollUntil(
        [&] {
            auto active = state_->activeWindow();
            if (!active)
                return false;
            auto found = state_->windowClass(*active);
            return found && found->className == className;
        },
        limit, "waitForActiveClass(\"" + className + "\")", site);
}

std::string X11Session::readText(const fs::path& file)
{
    return tail(file, std::numeric_limits<std::size_t>::max());
}

std::string X11Session::logs() const
{
    std::string all;
    std::error_code ignored;
    if (directory_.empty() || !fs::exists(directory_, ignored))
        return all;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory_, ignored)) {
        if (entry.path().extension() == ".log")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        all += "--- " + file.filename().string() + "\n" + tail(file, 4096) + "\n";
    return all;
}

// Xvfb removes its lock and socket when it ends in order; one killed on the
// way out leaves them, and they would hold the display number.
void X11Session::removeServerLeftovers()
{
    if (display_.empty() || !xvfb_)
        return;
    const std::string number = display_.substr(1);
    const fs::path lock = "/tmp/.X" + number + "-lock";
    std::ifstream in(lock);
    long owner = 0;
    if (!(in >> owner) || owner != xvfb_->pid())
        return;
    std::error_code ignored;
    fs::remove(lock, ignored);
    fs::remove("/tmp/.X11-unix/X" + number, ignored);
}

} // namespace tervalin::testing
