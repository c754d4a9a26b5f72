// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PrivateSecretService.h"
#include "SessionProcess.h"
#include "X11SessionInput.h"
#include "X11SessionState.h"

#include "Platform/X11/X11Connection.h"
#include "tests/Support/TestMain/WaitRegistry.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::testing {

// Every member has its value here, so that a test names only what it
// changes: X11SessionOptions{.accessibilityBus = true}.
struct X11SessionOptions {
    int width = 1280;
    int height = 800;
    // The RandR monitors the screen is split into; empty: the screen is one
    // monitor. See sideBySide() and arranged().
    std::vector<X11Rect> monitors{};
    // Which of them RandR calls primary.
    std::size_t primaryMonitor = 0;
    // X resources as xrdb loads them (RESOURCE_MANAGER), there before any
    // client starts: "Xft.dpi:\t192\n" scales Qt twice.
    std::string resources{};
    // openbox with our configuration, which leaves every chord we use to us.
    bool windowManager = true;
    // The configuration openbox reads instead of ours (an absolute path): a
    // copy of the system's, say, which binds Alt+Tab for openbox.
    std::optional<std::filesystem::path> windowManagerConfig{};
    // A private D-Bus session bus, for clients that need one.
    bool sessionBus = false;
    // The accessibility bus (AT-SPI) on that session bus, running before any
    // client starts, as on a desktop: clients that expose their user
    // interface find it there. Implies sessionBus.
    bool accessibilityBus = false;
    // GNOME Keyring as the Secret Service on that session bus, its login
    // keyring unlocked with a test password (PrivateSecretService); unlock
    // prompts show on the session's display. Implies sessionBus.
    bool secretService = false;
    // GSettings' storage on that session bus (dconf), running before any
    // client starts, with this home's environment (HOME, XDG_CONFIG_HOME,
    // XDG_RUNTIME_DIR): it keeps the values in that home and nowhere else,
    // and the clients that share the environment read them there. Empty:
    // none. Implies sessionBus.
    std::map<std::string, std::string> settingsStorageEnvironment{};

    // A screen of two `width` x `height` monitors, left and right.
    static X11SessionOptions sideBySide(int width, int height);
    // A screen just large enough for these monitors, the one at `primary`
    // primary.
    static X11SessionOptions arranged(std::vector<X11Rect> monitors, std::size_t primary);
};

// The one end-to-end fixture on a real X server: a fresh Xvfb on a display
// it picks itself (-displayfd), openbox with our configuration (its key
// bindings left to us), optionally a private session bus, and the client
// programs a test starts; XTest input as a user's keyboard and mouse give it,
// and readers of what the window manager publishes. Everything it started is
// ended when it goes, also when the test fails; logs stay readable until
// then (logs()).
//
//     if (auto reason = X11Session::skipReason()) GTEST_SKIP() << *reason;
//     X11Session session;
//     auto& recorder = session.startKeyRecorder("Recorder", "Recorder", log);
//     session.waitForActiveClass("Recorder");
//     session.input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
//     eventually([&] { return readKeyLog(log).size() == 4; });
//
// Our programs started against the session (with its environment) report
// to it each piece of work that held their main thread over 100 ms (see
// platform::MainThreadWatch); when the session ends, a test fails if any of
// them kept it running on a CPU over `stallLimit`, unless the test provokes
// such stalls on purpose and says so with allowMainThreadStalls(). Time the
// thread spent blocked is reported but fails no test: on a busy machine a
// disk or a peer may be slow for reasons of its own.
class X11Session {
public:
    using Environment = std::map<std::string, std::string>;
    // How long each program of the session may take to come up: generous,
    // since a busy machine starts Xvfb and openbox slowly.
    static constexpr std::chrono::seconds startLimit{30};
    // The longest a main thread of ours may run one piece of work on a CPU
    // during a test. Processor time grows too on a machine whose cores are
    // shared with many busy threads (a 2× paint measured 259 ms at load 25
    // that takes a fraction of it on a quiet machine).
    static constexpr std::chrono::milliseconds stallLimit{400};

    // Why the end-to-end tests cannot run here: Xvfb is not installed and
    // the CI variable is unset. Nothing when they must run (in CI they
    // always must, and then fail loudly when Xvfb is missing; see
    // tests/Support/TestRequirement.h).
    static std::optional<std::string> skipReason();

    // Starts everything and waits until the window manager is up. Throws
    // std::runtime_error, with the logs, when something does not start.
    explicit X11Session(X11SessionOptions options = {});
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    const std::string& display() const { return display_; }
    // The X server's process.
    pid_t serverProcess() const;
    // openbox's process; -1 without a window manager.
    pid_t windowManagerProcess() const;
    // Ends the X server while everything else of the session still runs, as
    // when the display goes away under its clients. The session's own
    // connection (connection(), input(), state()) is broken from then on.
    // The display's number stays taken until the session goes, so that no
    // other test's server answers to this display's name meanwhile.
    void endServer();
    // DISPLAY, an X11 session type (XDG_SESSION_TYPE=x11, no
    // WAYLAND_DISPLAY), GTK 4 drawing with cairo rather than with OpenGL on
    // a server that has no GPU, DBUS_SESSION_BUS_ADDRESS when the session
    // has a bus, and where our programs report stalls of their main threads:
    // what a program started against this session needs.
    Environment environment() const;
    // The stalls our programs reported so far, each a line
    // "<subsystem>: Main thread stalled <n> ms ... in <work>", of those that
    // ran on a CPU over `over`.
    std::vector<std::string> mainThreadStalls(std::chrono::milliseconds over = stallLimit) const;
    // Every stall line our programs reported so far, in the order they came:
    // a test that judges the time a thread was blocked (the stalled time,
    // which leaves out the time it waited for a CPU) over a stretch of its
    // own takes the lines after those it had before.
    std::vector<std::string> mainThreadStallLines() const;
    // This test makes a main thread of ours stall on purpose (`why`): the
    // session does not fail it for that.
    void allowMainThreadStalls(std::string why);
    const std::optional<std::string>& sessionBusAddress() const { return busAddress_; }
    // The Secret Service of a session started with `secretService`.
    PrivateSecretService& secretService() { return *secrets_; }
    const std::filesystem::path& directory() const { return directory_; }
    const std::shared_ptr<platform::X11Connection>& connection() const { return connection_; }
    X11SessionInput& input() { return *input_; }
    const X11SessionState& state() const { return *state_; }

    // Starts a program with the session's environment plus `env`; its output
    // goes to <directory>/<logName>.log (default: the program's name). It
    // lives until stopClients() or the end of the session.
    SessionProcess& startClient(std::vector<std::string> argv, Environment env = {}, std::string logName = {});
    // Our key-recording client (tests/Support/KeyRecorder) with this
    // WM_CLASS and title, logging every key event it gets to `log`.
    SessionProcess& startKeyRecorder(const std::string& className, const std::string& title,
                                     const std::filesystem::path& log);
    static std::filesystem::path keyRecorderPath();
    // xterm, its WM_CLASS "XTerm", running a program that logs every byte
    // the terminal sends it to `log`: "ready" once the terminal is raw, then
    // one byte a line in hexadecimal ("03" for Control-C).
    SessionProcess& startXtermRecordingBytes(const std::filesystem::path& log,
                                             const std::vector<std::string>& xtermOptions = {});
    // The byte recorder itself (tests/Support/ByteRecorder), for a terminal
    // a test starts its own way.
    static std::filesystem::path byteRecorderPath();
    // Our Qt window client (tests/Support/WindowClient) with these
    // arguments (see its main.cpp), its menus on the accessibility bus.
    SessionProcess& startWindowClient(const std::vector<std::string>& arguments, std::string logName = "window-client");
    static std::filesystem::path windowClientPath();
    // Starts a program as startClient() does, seeing the entries of `layer`
    // laid over `folder` while the rest of the machine does not (a mount
    // namespace of its own; needs root, see canMountPrivately()): how a test
    // installs a module into a program's system folder without touching the
    // system.
    SessionProcess& startClientWithLayerOver(const std::filesystem::path& layer, const std::filesystem::path& folder,
                                              std::vector<std::string> argv, Environment env = {},
                                              std::string logName = {});
    static std::filesystem::path privateMountPath();
    static bool canMountPrivately();
    void stopClients();

    // Splits the screen into these RandR monitors (TERVALIN-1, -2, ...), the
    // one at `primary` primary, replacing those of the same names, as a
    // user's new resolution or arrangement does; the first one is the
    // screen's output.
    void setMonitors(const std::vector<X11Rect>& monitors, std::size_t primary);

    // The first client window with this WM_CLASS class, once it exists.
    // `site`: where the caller waits (see eventually()).
    std::optional<xcb_window_t> waitForClient(const std::string& className,
                                              std::chrono::milliseconds limit = startLimit, WaitSite site = {}) const;
    // Waits until a window of this class is the active window.
    bool waitForActiveClass(const std::string& className, std::chrono::milliseconds limit = startLimit,
                            WaitSite site = {}) const;

    // The tail of every log of the session, for failure messages.
    std::string logs() const;
    // The whole of a file a client writes (a log it keeps for the test);
    // empty while it does not exist.
    static std::string readText(const std::filesystem::path& file);

private:
    void startXvfb(const X11SessionOptions& options);
    void startSessionBus();
    void startAccessibilityBus();
    void startSettingsStorage(const Environment& home);
    void startWindowManager(const X11SessionOptions& options);
    void waitForWindowManager();
    void removeServerLeftovers();
    // Ends everything it started, newest first, and removes its directory.
    void tearDown();
    // Fails the running test for each stall over the limit, unless allowed.
    void checkMainThreadStalls() const;
    std::filesystem::path stallFile() const { return directory_ / "main-thread-stalls.log"; }

    std::filesystem::path directory_;
    std::unique_ptr<SessionProcess> xvfb_;
    bool serverEnded_ = false;
    // What keeps an ended server's display number taken (see endServer()).
    int heldDisplay_ = -1;
    std::string display_;
    std::shared_ptr<platform::X11Connection> connection_;
    std::unique_ptr<SessionProcess> bus_;
    std::unique_ptr<SessionProcess> settingsStorage_;
    std::optional<std::string> busAddress_;
    std::unique_ptr<PrivateSecretService> secrets_;
    std::unique_ptr<SessionProcess> windowManager_;
    std::vector<std::unique_ptr<SessionProcess>> clients_;
    std::unique_ptr<X11SessionInput> input_;
    std::unique_ptr<X11SessionState> state_;
    std::optional<std::string> stallsAllowedBecause_;
};

// Polls `condition` every few milliseconds until it holds or `limit` has
// passed; whether it held. The wait ends as soon as it holds, so the limit
// is what a machine several times slower than a busy one needs for a state
// that comes: it costs only a test that fails. `site` is filled in where it
// is called: while it waits, the wait is known by that file and line
// (WaitRegistry), and a test that runs out of time names it (TestWatchdog)
// and ends it there as a failure. A helper that waits on its caller's
// behalf takes a WaitSite the same way and hands it on.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = X11Session::startLimit, WaitSite site = {});

// The time left until `deadline`, none once it has passed: the limit of
// each of the waits that count from one moment and so share one limit.
std::chrono::milliseconds leftUntil(std::chrono::steady_clock::time_point deadline);

} // namespace tervalin::testing
