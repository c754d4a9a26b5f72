// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppInstallation.h"
#include "Tervalin/App/AgentTable.h"
#include "tests/Support/StoppedProcess.h"
#include "X11Session.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::everyThreadStopped;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The windows that show on the screen and the changes of the window in
// front, in the order the X server made them, as a client that watches the
// root window hears of them: whatever showed before the window in front
// changed is heard of before that change, however late it is read. A window
// manager maps a window of its own that it draws over the others (openbox's
// window cycling list) as it is, unmanaged; a program's window (our
// switcher) it maps in a frame of its own, both at the top of the tree.
class ScreenChanges {
public:
    struct Shown {
        bool managed = false;
        bool unmanaged = false;
    };

    explicit ScreenChanges(const std::string& display) : connection_(platform::X11Connection::open(display))
    {
        activeWindow_ = connection_->atoms().get("_NET_ACTIVE_WINDOW");
        connection_->selectEvents(connection_->root(),
                                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
        connection_->sync();
    }

    // Passes over everything the server did before now.
    void forget()
    {
        connection_->sync();
        while (platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
        }
    }

    // What showed from the last forget() until the window in front became
    // another than `before` (nothing after that), and whether it did within
    // the limit. `front` reads the window in front.
    std::pair<Shown, bool> untilTheFrontChangesFrom(std::optional<xcb_window_t> before,
                                                     const std::function<std::optional<xcb_window_t>()>& front)
    {
        Shown shown;
        const bool changed = tervalin::testing::eventually([&] {
            while (const auto event = platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
                const std::uint8_t type = event->response_type & 0x7F;
                if (type == XCB_MAP_NOTIFY) {
                    const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(*event);
                    if (map.event == connection_->root())
                        (map.override_redirect != 0 ? shown.unmanaged : shown.managed) = true;
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
                    if (property.atom == activeWindow_ && front() != before)
                        return true;
                }
            }
            return false;
        });
        return {shown, changed};
    }

private:
    std::shared_ptr<platform::X11Connection> connection_;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
};

// The application's model on the real backends (the driver at the
// application's place), both agents and openbox on a real X server, with
// two windows to switch between.
class WindowManagerKeysEndToEndTest : public ::testing::Test {
protected:
    struct Seen {
        bool ours = false;
        bool openbox = false;
    };

    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        char pattern[] = "/tmp/tervalin-wm-e2e-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        installation_ = std::make_unique<testing::AppInstallation>(
            testing::AppInstallation::Programs{APP_DRIVER, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
    }
    void TearDown() override
    {
        screen_.reset();
        probe_.reset();
        installation_.reset();
        session_.reset();
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    void start(X11SessionOptions options, bool windowsMode)
    {
        prepare(std::move(options), windowsMode);
        ASSERT_NO_FATAL_FAILURE(launchAndWaitForAgents());
    }

    // The session, the installation and two windows, the application not
    // yet started. With `gnomeSettings` the session has GSettings' storage
    // (dconf) on its bus, keeping its values in the installation's home.
    void prepare(X11SessionOptions options, bool windowsMode, bool gnomeSettings = false)
    {
        if (gnomeSettings)
            options.settingsStorageEnvironment = installation_->environment({});
        session_ = std::make_unique<X11Session>(options);
        vantrel::core::VantrelConfig config =
            windowsMode ? vantrel::core::VantrelConfig::recommendedWindowsMode() : vantrel::core::VantrelConfig{};
        config.onboarding.completed = true;
        installation_->writeConfig(config);
        first_ = startClient("First", "0,0");
        second_ = startClient("Second", "380,0");
    }

    void launchAndWaitForAgents()
    {
        ASSERT_NO_FATAL_FAILURE(launch());
        driver_->writeLine("start");
        // The driver lists every record whenever one changes, in either
        // agent's order, so both are looked for in one pass over its lines:
        // waiting for one and then the other could pass over the second and
        // wait for the next change, which the health watch makes 20 s later.
        const std::string windowPrefix = "health window-agent ";
        const std::string inputPrefix = "health input-agent ";
        ASSERT_TRUE(driver_->waitForLine(
            [&](const std::string& line) {
                if (line.starts_with(inputPrefix))
                    inputAgent_ = static_cast<pid_t>(std::stol(line.substr(inputPrefix.size())));
                if (line.starts_with(windowPrefix))
                    windowAgent_ = static_cast<pid_t>(std::stol(line.substr(windowPrefix.size())));
                return inputAgent_ > 0 && windowAgent_ > 0;
            },
            30s))
            << driverLog();
    }

    // The application (the driver in its place), until its model is made.
    void launch()
    {
        // The agents on the X session, not the simulated desktop.
        auto environment = session_->environment();
        environment["TERVALIN_DESKTOP"] = "x11";
        driver_ = &installation_->startApplication(environment);
        ASSERT_TRUE(driver_->waitForLine("ready")) << driverLog();
    }

    // openbox as installed: it reads a copy of its system configuration,
    // which binds Alt+Tab. Answers how many keybinds the copy holds.
    std::size_t startWithStockOpenbox(bool windowsMode)
    {
        fs::create_directories(rcFile().parent_path());
        fs::copy_file("/etc/xdg/openbox/rc.xml", rcFile());
        const std::size_t keybinds = keybindsIn(rcFile());
        X11SessionOptions options;
        options.windowManagerConfig = rcFile();
        start(options, windowsMode);
        return keybinds;
    }
    // A file of the session's own in the user's configuration folder (as
    // LXDE's is), where a file openbox names is the user's to change.
    fs::path rcFile() const { return installation_->configFolder().parent_path() / "openbox" / "lxde-rc.xml"; }

    xcb_window_t startClient(const std::string& name, const std::string& position)
    {
        session_->startWindowClient(
            {"--class", name, "--window-title", name, "--size", "360x240", "--position", position}, name);
        const auto window = session_->waitForClient(name);
        EXPECT_TRUE(window && session_->waitForActiveClass(name)) << session_->logs();
        return window.value_or(XCB_WINDOW_NONE);
    }

    // Switches Windows mode and waits until both agents have taken it.
    // The input agent grabs the chords of a configuration it took a moment
    // after it answers, and says so once the server has them: Alt+Tab
    // reaches it, or no longer does, from then on (when on, once it has
    // also been told that the window agent answers).
    void switchWindowsMode(const std::string& state)
    {
        const std::size_t mark = installation_->inputAgentLogMark();
        driver_->writeLine("windows-mode " + state);
        ASSERT_TRUE(driver_->waitForLine(
            [&](const std::string& line) { return line.starts_with("held windows-mode " + state + " "); }))
            << driverLog();
        ASSERT_TRUE(eventually(
            [&] {
                return installation_->inputAgentSaidSince(mark, "Keyboard watch holds back ")
                    && (state != "on" || installation_->heldBackChords() > 0);
            },
            20s))
            << driverLog();
    }

    // A look waits until openbox reads nothing, as the input agent's does: a
    // chord grabbed while openbox reads its file would stay without openbox.
    bool openboxHolds(std::uint16_t keyCode, std::uint64_t flags) const
    {
        if (!probe_) {
            probe_ = std::make_unique<platform::X11KeyChordProbe>(
                session_->display(), std::make_shared<platform::X11OpenboxReads>(session_->connection()));
        }
        platform::KeyChordSet chord;
        chord.add(keyCode, flags);
        return probe_->heldElsewhere(chord) == chord;
    }
    bool openboxHoldsAltTab() const { return openboxHolds(48, platform::InputEventFlags::alternate); }
    // Openbox lets go of every key when it starts reading its configuration
    // again and grabs them at the end; Alt+F4, which Windows mode leaves to
    // it, held says it has finished. A change made before that may not be
    // read: the next one waits for it.
    bool openboxSettled() const { return openboxHolds(118, platform::InputEventFlags::alternate); }
    // The chords go back together, openbox reading its file once for them:
    // the driver says a chord is back once openbox holds it, and openbox
    // reads no more once it has said so of every chord it set aside.
    bool everyChordGivenBack() const
    {
        return said(givenBackLine) == said("Set aside the window manager's shortcut");
    }
    // How many of the driver's log lines hold `text`.
    std::size_t said(std::string_view text) const
    {
        const auto lines = driver_->errorLines();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // Chooses the switcher style as the Alt-Tab page does, and waits until
    // both agents have taken it, the input agent holds back the keys of it
    // (Alt+Tab among them or not), and openbox has read the change of its
    // bindings: the switcher's given back for the desktop's styles, set
    // aside again for our own.
    void chooseSwitcherStyle(const std::string& style)
    {
        const std::size_t mark = installation_->inputAgentLogMark();
        const bool ours = style == "custom";
        const std::string_view changedLine = ours ? setAsideLine : givenBackLine;
        const std::size_t changes = said(changedLine);
        driver_->writeLine("alt-tab-style " + style);
        ASSERT_TRUE(driver_->waitForLine(
            [&](const std::string& line) { return line.starts_with("held alt-tab-style " + style + " "); }))
            << driverLog();
        ASSERT_TRUE(eventually([&] { return installation_->inputAgentSaidSince(mark, "Keyboard watch holds back "); }))
            << driverLog();
        ASSERT_TRUE(eventually(
            [&] { return said(changedLine) > changes && openboxHoldsAltTab() != ours && openboxSettled(); }))
            << driverLog();
    }
    static constexpr std::string_view setAsideLine = "The window manager's shortcuts are set aside";
    static constexpr std::string_view givenBackLine = "Gave back the window manager's shortcut";

    // The text the application's status shows now.
    std::optional<std::string> lastError()
    {
        driver_->writeLine("last-error");
        const auto line =
            driver_->waitForLine([](const std::string& text) { return text.starts_with("last-error "); });
        if (!line)
            return std::nullopt;
        return line->substr(std::string_view("last-error ").size());
    }

    // The keybind elements of openbox's configuration file, for telling
    // that none went missing.
    std::size_t keybindsIn(const fs::path& file) const
    {
        const std::string text = fileText(file);
        std::size_t count = 0;
        for (auto at = text.find("<keybind "); at != std::string::npos; at = text.find("<keybind ", at + 1))
            ++count;
        return count;
    }

    // Alt held and Tab pressed; which switcher showed while Alt was down.
    // Alt goes up once one showed, or after ten seconds: on a busy machine
    // our switcher's first showing took over a second (its cards painted
    // in a main-thread stall of 427 ms), and Alt let go before it had
    // mapped switched windows with nothing shown.
    Seen altTab()
    {
        auto& input = session_->input();
        input.press(XKB_KEY_Alt_L);
        input.tap(XKB_KEY_Tab);
        input.sync();
        Seen seen;
        eventually(
            [&] {
                seen.ours |= !session_->state().shownClientsOf(windowAgent_).empty();
                seen.openbox |= !session_->state().shownPopups().empty();
                return seen.ours || seen.openbox;
            },
            10s);
        input.release(XKB_KEY_Alt_L);
        input.sync();
        return seen;
    }

    // Alt+Tab once, with the chord's holder ready for it; every switcher
    // that showed, and whether the window in front changed. Whoever takes
    // Alt+Tab shows its switcher before it changes the window in front, and
    // openbox, which draws its own and changes that window for anyone, does
    // both in the order it was asked: what showed before that change is all
    // that showed for this Alt+Tab, including a switcher that came and went
    // between two looks.
    std::pair<Seen, bool> switchWindows()
    {
        if (!screen_)
            screen_ = std::make_unique<ScreenChanges>(session_->display());
        const auto before = session_->state().activeWindow();
        screen_->forget();
        Seen seen = altTab();
        const auto [shown, switched] =
            screen_->untilTheFrontChangesFrom(before, [&] { return session_->state().activeWindow(); });
        seen.ours |= shown.managed;
        seen.openbox |= shown.unmanaged;
        return {seen, switched};
    }

    // The popups on screen, by class and title, for failure messages.
    std::string popups() const
    {
        std::string text = "popups:";
        for (const xcb_window_t window : session_->state().shownPopups()) {
            const auto windowClass = session_->state().windowClass(window);
            text += " [" + std::to_string(window) + " " + (windowClass ? windowClass->className : "?") + " \""
                  + session_->state().title(window).value_or("") + "\"]";
        }
        return text + "\n";
    }

    std::string driverLog() const
    {
        std::string text = popups() + "clients:";
        for (const xcb_window_t window : session_->state().clientList())
            text += " [" + session_->state().title(window).value_or("") + "]";
        text += "\n";
        text += installation_->agentLogs();
        text += "--- driver\n";
        for (const std::string& line : driver_ ? driver_->errorLines() : std::vector<std::string>{})
            text += line + "\n";
        return text + (session_ ? session_->logs() : "");
    }

    // gsettings run in the application's environment on the session's bus;
    // its output, once it ended; none when it failed.
    std::optional<std::string> gsettings(const std::vector<std::string>& arguments)
    {
        auto environment = installation_->environment(session_->environment());
        vantrel::ipc::testing::ChildProcess program("/usr/bin/gsettings", arguments, environment);
        const auto status = program.waitForExit(10s);
        if (!status || *status != 0)
            return std::nullopt;
        std::string output;
        program.waitForLine(
            [&](const std::string& line) {
                output += line + "\n";
                return false;
            },
            10s);
        return output;
    }
    // Every key of GNOME's that the application may set aside, with its
    // value.
    std::string gnomeKeys()
    {
        std::string keys;
        for (const char* schema : {"org.gnome.mutter", "org.gnome.shell.keybindings", "org.gnome.desktop.wm.keybindings",
                                   "org.gnome.mutter.keybindings"})
            keys += gsettings({"list-recursively", schema}).value_or("(unreadable)\n");
        return keys;
    }
    fs::path dconfStorage() const
    {
        return fs::path(installation_->environment({}).at("XDG_CONFIG_HOME")) / "dconf" / "user";
    }

    fs::path directory_;
    std::unique_ptr<X11Session> session_;
    std::unique_ptr<testing::AppInstallation> installation_;
    mutable std::unique_ptr<platform::X11KeyChordProbe> probe_;
    std::unique_ptr<ScreenChanges> screen_;
    vantrel::ipc::testing::ChildProcess* driver_ = nullptr;
    pid_t inputAgent_ = -1;
    pid_t windowAgent_ = -1;
    xcb_window_t first_ = XCB_WINDOW_NONE;
    xcb_window_t second_ = XCB_WINDOW_NONE;
};

TEST_F(WindowManagerKeysEndToEndTest, WithTheSessionsOwnConfigurationOnlyOurSwitcherMapsOnAltTab)
{
    start({}, true);
    // openbox holds the one chord of its own once it has read its keyboard
    // section: from then on it would hold Alt+Tab too, if it bound it.
    using platform::InputEventFlags;
    ASSERT_TRUE(eventually([&] {
        return openboxHolds(111, InputEventFlags::control | InputEventFlags::alternate | InputEventFlags::shift
                                     | InputEventFlags::command);
    })) << driverLog();
    // It holds what it holds until it reads its file again: one look that
    // finds Alt+Tab free says it binds it not. A look can find it held for
    // the moment the input agent asks the server the same for its health.
    EXPECT_TRUE(eventually([&] { return !openboxHoldsAltTab(); })) << "the session's openbox binds none of our chords";
    ASSERT_TRUE(eventually([&] { return installation_->heldBackChords() > 0; })) << driverLog();
    const auto [seen, switched] = switchWindows();
    EXPECT_TRUE(seen.ours) << driverLog();
    EXPECT_FALSE(seen.openbox) << "openbox showed its own window cycling list\n" << popups() << driverLog();
    EXPECT_TRUE(switched);
}

TEST_F(WindowManagerKeysEndToEndTest, OpenboxGivesUpAltTabWhileWindowsModeIsOnAndHasItBackWhenItGoesOff)
{
    const std::size_t keybinds = startWithStockOpenbox(false);
    ASSERT_TRUE(eventually([&] { return openboxHoldsAltTab() && openboxSettled(); })) << driverLog();
    {
        const auto [seen, switched] = switchWindows();
        EXPECT_FALSE(seen.ours);
        EXPECT_TRUE(switched) << "openbox switches windows while Windows mode is off\n" << driverLog();
    }

    switchWindowsMode("on");
    ASSERT_TRUE(eventually([&] { return !openboxHoldsAltTab() && openboxSettled(); })) << driverLog();
    EXPECT_EQ(fileText(rcFile()).find("\"A-Tab\""), std::string::npos);
    {
        const auto [seen, switched] = switchWindows();
        EXPECT_TRUE(seen.ours) << driverLog();
        EXPECT_FALSE(seen.openbox) << "openbox showed its own window cycling list\n" << driverLog();
        EXPECT_TRUE(switched) << driverLog();
    }

    switchWindowsMode("off");
    // All are back once the file holds every keybind again and openbox
    // holds each.
    ASSERT_TRUE(eventually(
        [&] { return keybindsIn(rcFile()) == keybinds && everyChordGivenBack() && openboxHoldsAltTab(); }))
        << fileText(rcFile()) << driverLog();
    {
        const auto [seen, switched] = switchWindows();
        EXPECT_FALSE(seen.ours) << driverLog();
        EXPECT_TRUE(switched) << "openbox's Alt+Tab works again\n" << driverLog();
    }

    // Quitting with Windows mode on gives openbox its chords back too.
    switchWindowsMode("on");
    ASSERT_TRUE(eventually([&] { return !openboxHoldsAltTab() && openboxSettled(); })) << driverLog();
    driver_->writeLine("stop");
    EXPECT_TRUE(driver_->waitForLine("stopped")) << driverLog();
    EXPECT_TRUE(eventually([&] { return openboxHoldsAltTab(); })) << driverLog();
    EXPECT_NE(fileText(rcFile()).find("\"A-Tab\""), std::string::npos);
    EXPECT_EQ(keybindsIn(rcFile()), keybinds) << fileText(rcFile());
}

// Alt+Tab is never lost: with our style our switcher answers it, with
// "Overview" and "App windows" openbox keeps its own Alt+Tab, and our style
// takes it back. openbox holds the chords it is about to give up while the
// application has it read its new bindings: the status never reports them
// as taken by another program, and it is empty once they are set aside.
TEST_F(WindowManagerKeysEndToEndTest, AltTabSwitchesWindowsWithEverySwitcherStyleAndNoChordIsReportedTaken)
{
    startWithStockOpenbox(true);
    ASSERT_TRUE(eventually([&] { return said(setAsideLine) > 0 && !openboxHoldsAltTab() && openboxSettled(); }))
        << driverLog();
    ASSERT_TRUE(eventually([&] { return installation_->heldBackChords() > 0; })) << driverLog();
    // A health record comes every 20 s: one after the setting aside shows
    // within the limit.
    EXPECT_TRUE(eventually([&] { return lastError() == ""; })) << lastError().value_or("(no answer)") << "\n"
                                                                      << driverLog();
    {
        const auto [seen, switched] = switchWindows();
        EXPECT_TRUE(seen.ours) << driverLog();
        EXPECT_FALSE(seen.openbox) << "openbox showed its own window cycling list\n" << driverLog();
        EXPECT_TRUE(switched) << driverLog();
    }

    // Each of the desktop's styles from ours and back: each change gives
    // openbox Alt+Tab or takes it.
    for (const std::string style : {"missionControl", "custom", "appExpose", "custom"}) {
        SCOPED_TRACE(style);
        ASSERT_NO_FATAL_FAILURE(chooseSwitcherStyle(style));
        const auto [seen, switched] = switchWindows();
        const bool ours = style == "custom";
        EXPECT_EQ(seen.ours, ours) << popups() << driverLog();
        EXPECT_EQ(seen.openbox, !ours) << popups() << driverLog();
        EXPECT_TRUE(switched) << "Alt+Tab moves the focus\n" << driverLog();
    }

    EXPECT_EQ(lastError(), "") << driverLog();
    const auto lines = driver_->errorLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) {
                                 return line.find(" taken by other programs") != std::string::npos
                                     || line.find(" taken by another program") != std::string::npos;
                             }))
        << driverLog();
}

TEST_F(WindowManagerKeysEndToEndTest, AStoppedInputAgentHoldingTheKeyboardIsEndedAndOpenboxHasAltTabUntilItIsBack)
{
    startWithStockOpenbox(true);
    // The agent holds Alt+Tab, and openbox has let go of it.
    ASSERT_TRUE(eventually(
        [&] { return installation_->heldBackChords() > 0 && !openboxHoldsAltTab() && openboxSettled(); }))
        << driverLog();
    const fs::path bytes = directory_ / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();

    // Stopped as a debugger stops it: it can answer nothing, also not the
    // chord it grabbed, which freezes the keyboard for every program. The
    // signal stops it a moment after kill() returns, on a busy machine late
    // enough for it to take the chord still and be stopped halfway through.
    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }));
    auto& input = session_->input();
    input.chord({XKB_KEY_Alt_L}, XKB_KEY_Tab);
    input.type("abc");
    input.sync();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n61\n62\n63\n"; })) << fileText(bytes) << driverLog();
    // Ended by the keyboard's guard, which says why; the health watch's
    // revival, which would end it too, says nothing of the keyboard.
    EXPECT_TRUE(driver_->waitForErrorLine(
        "The keyboard does not reach the programs and the input helper is ended, as it does not answer"))
        << driverLog();

    // openbox switches windows again while the agent is gone (the driver
    // says a chord is given back once openbox holds it: a look at openbox
    // could come after the new agent has it again), and gives Alt+Tab back
    // to the agent once a new one answers.
    EXPECT_TRUE(eventually([&] {
        const auto lines = driver_->errorLines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(givenBackLine) != std::string::npos && line.ends_with("#A-Tab");
        });
    })) << driverLog();
    EXPECT_TRUE(driver_->waitForLine(
        [&](const std::string& line) {
            return line.starts_with("health input-agent ") && line != "health input-agent " + std::to_string(inputAgent_);
        },
        40s))
        << driverLog();
    EXPECT_TRUE(eventually([&] { return !openboxHoldsAltTab() && openboxSettled(); })) << driverLog();
    ::kill(inputAgent_, SIGCONT);
}

// Another program takes the keyboard and never answers its grab, which
// freezes the keyboard for every program: the input agent says it holds
// none of it, and is neither ended nor started again.
TEST_F(WindowManagerKeysEndToEndTest, AnotherProgramsGrabFreezingTheKeyboardLeavesTheInputAgentRunning)
{
    startWithStockOpenbox(true);
    ASSERT_TRUE(eventually([&] { return !openboxHoldsAltTab() && openboxSettled(); })) << driverLog();
    // A key through first, by which the guard knows the keyboard reaches
    // the programs when nothing holds it.
    session_->input().type("x");
    session_->input().sync();
    const auto other = platform::X11Connection::open(session_->display());
    xcb_connection_t* c = other->get();
    const auto grabbed = std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)>(
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_SYNC),
                                nullptr),
        &std::free);
    ASSERT_TRUE(grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS);
    session_->input().type("abc");
    session_->input().sync();

    EXPECT_TRUE(driver_->waitForErrorLine("Another program holds the keyboard")) << driverLog();
    const auto lines = driver_->errorLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("input helper is ended") != std::string::npos; }))
        << driverLog();
    EXPECT_EQ(::kill(inputAgent_, 0), 0) << "the same agent runs";
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    other->flush();
}

TEST_F(WindowManagerKeysEndToEndTest, AnApplicationThatEndedWithOpenboxsChordsSetAsideGivesThemBackAtItsNextStart)
{
    const std::size_t keybinds = startWithStockOpenbox(true);
    ASSERT_TRUE(eventually(
        [&] {
            return fileText(rcFile()).find("\"A-Tab\"") == std::string::npos && !openboxHoldsAltTab()
                   && openboxSettled();
        },
        20s))
        << driverLog();

    // The application dies with Windows mode on; the user turns it off
    // before the next start, so only the repair can give the chords back.
    driver_->kill();
    vantrel::core::VantrelConfig config{};
    config.onboarding.completed = true;
    installation_->writeConfig(config);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(eventually([&] { return keybindsIn(rcFile()) == keybinds && openboxHoldsAltTab(); }))
        << fileText(rcFile()) << driverLog();
    EXPECT_NE(fileText(rcFile()).find("\"A-Tab\""), std::string::npos);
}

// A window agent that ends at once whenever it is started: nobody would
// show our switcher or snap a window, so openbox keeps Alt+Tab and the snap
// keys it binds (Super+Shift+Left moves a window to another desktop there),
// and its Alt+Tab moves the focus back and forth.
TEST_F(WindowManagerKeysEndToEndTest, AltTabMovesTheFocusWhileTheWindowAgentCannotStart)
{
    installation_ = std::make_unique<testing::AppInstallation>(
        testing::AppInstallation::Programs{APP_DRIVER, INPUT_AGENT_PATH, "/bin/false"});
    fs::create_directories(rcFile().parent_path());
    fs::copy_file("/etc/xdg/openbox/rc.xml", rcFile());
    X11SessionOptions options;
    options.windowManagerConfig = rcFile();
    prepare(options, true);
    ASSERT_NO_FATAL_FAILURE(launch());
    driver_->writeLine("start");
    ASSERT_TRUE(driver_->waitForLine([](const std::string& line) { return line.starts_with("health input-agent "); },
                                     30s))
        << driverLog();
    ASSERT_TRUE(eventually(
        [&] {
            return installation_->heldBackWithoutTheWindowAgent() > 0 && openboxHoldsAltTab() && openboxSettled();
        },
        30s))
        << driverLog();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const auto [seen, switched] = switchWindows();
        EXPECT_FALSE(seen.ours);
        EXPECT_TRUE(switched) << "Alt+Tab moves the focus while the window agent cannot start\n" << driverLog();
    }
    EXPECT_TRUE(openboxHolds(123, platform::InputEventFlags::command | platform::InputEventFlags::shift))
        << driverLog();
    EXPECT_NE(fileText(rcFile()).find("\"A-Tab\""), std::string::npos);
}

// The window agent goes away for good while Windows mode is on. The input
// agent lets go of Alt+Tab the moment it hears so, and openbox takes it
// only once it has read its file again: the input agent hears it only once
// openbox holds Alt+Tab, so that Alt+Tab pressed as soon as the input agent
// says it left it to the window manager switches windows through openbox,
// and never reaches the window in front.
TEST_F(WindowManagerKeysEndToEndTest, OpenboxHoldsAltTabAgainBeforeTheInputAgentLetsGoOfItWhenTheWindowAgentGoes)
{
    installation_ = std::make_unique<testing::AppInstallation>(
        testing::AppInstallation::Programs{APP_DRIVER, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM},
        testing::AppInstallation::ProgramFiles::ownCopies);
    startWithStockOpenbox(true);
    ASSERT_TRUE(eventually(
        [&] { return installation_->heldBackChords() > 0 && !openboxHoldsAltTab() && openboxSettled(); }))
        << driverLog();

    // Its program replaced as a package manager replaces it, by a new file
    // renamed over its name, by one that fails at once: the application's
    // revival does not bring it back.
    const fs::path program =
        installation_->installation().programFolder() / std::string(windowAgentEntry.programName);
    fs::copy_file("/bin/false", program.string() + ".new");
    fs::rename(program.string() + ".new", program);
    const std::size_t mark = installation_->inputAgentLogMark();
    ASSERT_EQ(::kill(windowAgent_, SIGKILL), 0);
    // Found away at the health watch's next tick, 20 s at most from now.
    ASSERT_TRUE(eventually(
        [&] { return installation_->inputAgentSaidSince(mark, "The window agent does not answer"); }, 60s))
        << driverLog();
    const auto [seen, switched] = switchWindows();
    EXPECT_TRUE(seen.openbox) << "openbox showed its window cycling list\n" << popups() << driverLog();
    EXPECT_TRUE(switched) << driverLog();
}

// GNOME as the window manager the application sees: the supporting-WM check
// window names itself "GNOME Shell", as Mutter's does; openbox still
// manages the windows.
void nameTheWindowManagerGnomeShell(X11Session& session)
{
    auto& connection = *session.connection();
    xcb_connection_t* c = connection.get();
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, connection.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const platform::X11Properties properties(connection);
    const xcb_atom_t windowType = connection.atoms().get("WINDOW");
    const xcb_atom_t checkAtom = connection.atoms().get("_NET_SUPPORTING_WM_CHECK");
    for (const xcb_window_t window : {check, connection.root()})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, checkAtom, windowType, 32, 1, &check);
    properties.setUtf8(check, "_NET_WM_NAME", "GNOME Shell");
    connection.flush();
}

// Mutter's overlay key opens GNOME's overview on Super pressed alone, which
// our launcher takes in Windows mode, and GNOME Shell binds Super+V to its
// notification list. Both are set aside; after a crash the next start puts
// back exactly what the user had: the values read as they did, and the
// settings' storage holds the same bytes.
TEST_F(WindowManagerKeysEndToEndTest, GnomesOverlayKeyIsSetAsideAndComesBackAsItWasAlsoAfterACrash)
{
    X11SessionOptions options;
    prepare(options, true, true);
    nameTheWindowManagerGnomeShell(*session_);
    ASSERT_TRUE(gsettings({"set", "org.gnome.mutter", "overlay-key", "'Super_R'"}));
    const std::string before = gnomeKeys();
    const std::string storedBefore = fileText(dconfStorage());
    ASSERT_FALSE(storedBefore.empty());
    ASSERT_NE(before.find("org.gnome.mutter overlay-key 'Super_R'"), std::string::npos) << before;

    ASSERT_NO_FATAL_FAILURE(launchAndWaitForAgents());
    ASSERT_TRUE(eventually(
        [&] {
            const std::string now = gnomeKeys();
            return now.find("org.gnome.mutter overlay-key ''") != std::string::npos
                && now.find("toggle-message-tray ['<Super>m']") != std::string::npos;
        },
        20s))
        << gnomeKeys() << driverLog();

    driver_->kill();
    vantrel::core::VantrelConfig config{};
    config.onboarding.completed = true;
    installation_->writeConfig(config);
    ASSERT_NO_FATAL_FAILURE(launch());
    // The next start gives back only what still reads as set aside when it
    // looks: its line says that nothing, the agents that outlived the crash
    // among them, gave it back before.
    EXPECT_TRUE(driver_->waitForErrorLine(std::string(givenBackLine) + " gsettings:org.gnome.mutter/overlay-key"))
        << "the crash did not leave it aside until the next start\n"
        << driverLog();
    EXPECT_TRUE(eventually([&] { return gnomeKeys() == before; })) << gnomeKeys() << "\n" << before
                                                                        << driverLog();
    EXPECT_TRUE(eventually([&] { return fileText(dconfStorage()) == storedBefore; }))
        << "GSettings' storage holds the same bytes as before";
}

} // namespace
} // namespace tervalin::app
