// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"
#include "X11SessionInput.h"
#include "tests/Support/TestRequirement.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11KeyboardFreeze.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <linux/sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionInput;

// Our agent's program in a folder of its own, and another program, each
// with a window on a real X server.
class X11KeyboardFreezeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_ = std::make_unique<X11Session>();
        program_ = session_->directory() / "libexec" / "TervalinInputAgent";
        fs::create_directories(program_.parent_path());
        fs::copy_file(X11Session::keyRecorderPath(), program_);
        ::chmod(program_.c_str(), 0755);
    }

    // A process of our agent's program that takes the display as the agent
    // does (it owns the agent's selection), with a window of this class.
    pid_t startAgent(const std::string& className)
    {
        return session_
            ->startClient({program_.string(), "--class", className, "--title", className, "--log",
                           (session_->directory() / (className + ".log")).string(), "--own-selection",
                           std::string(inputAgentSelection)})
            .pid();
    }

    // Whether the X server still has the window: it goes at once with its
    // client's connection, however late the window manager hears of that.
    bool exists(xcb_window_t window) const
    {
        xcb_connection_t* c = session_->connection()->get();
        return x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) != nullptr;
    }

    bool shown(const std::string& className) const
    {
        const auto clients = session_->state().clientList();
        return std::any_of(clients.begin(), clients.end(), [&](xcb_window_t window) {
            const auto windowClass = session_->state().windowClass(window);
            return windowClass && windowClass->className == className;
        });
    }

    std::unique_ptr<X11Session> session_;
    fs::path program_;
};

bool runs(pid_t pid) { return ::kill(pid, 0) == 0; }

// An update replaced the agent's program file while it runs (the kernel
// names its executable "<path> (deleted)"): its connection and its process
// are ended all the same, and another program's are left alone.
TEST_F(X11KeyboardFreezeTest, TheAgentEndsAlsoOnceAnUpdateReplacedItsFileAndNoOtherProgramDoes)
{
    X11KeyboardFreeze keyboard(session_->display());
    const pid_t ours = startAgent("Ours");
    auto& other = session_->startKeyRecorder("Other", "Other", session_->directory() / "other.log");
    const auto otherWindow = session_->waitForClient("Other");
    ASSERT_TRUE(session_->waitForClient("Ours") && otherWindow) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 1; }));
    const fs::path update = program_.parent_path() / "update";
    fs::copy_file(program_, update);
    fs::rename(update, program_);
    ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(ours) + "/exe").string().ends_with(" (deleted)"));

    // Returns once the server has ended the connections it ended, and the
    // process it ended has ended.
    EXPECT_EQ(keyboard.endAgent(1, program_, X11Session::startLimit), 1);
    EXPECT_TRUE(exists(*otherWindow)) << "another program's connection is left alone";
    EXPECT_TRUE(other.isRunning());
    EXPECT_FALSE(runs(ours)) << "its process ended too";
    EXPECT_TRUE(eventually([&] { return !shown("Ours"); })) << session_->logs();
}

// Each agent that takes the display has a number of its own. An ending for
// one that has gone finds nothing, and never reaches the agent that took
// the display since, although it runs the same program; an ending for that
// one ends it.
TEST_F(X11KeyboardFreezeTest, AnEndingIsOnlyForTheAgentOfItsNumber)
{
    using namespace std::chrono_literals;
    X11KeyboardFreeze keyboard(session_->display());
    const pid_t first = startAgent("First");
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 1; })) << session_->logs();
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 0 && keyboard.agentDepartures() == 1; }));
    const pid_t second = startAgent("Second");
    const auto window = session_->waitForClient("Second");
    ASSERT_TRUE(window) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 2; }));

    // Each returns once what it ended has ended.
    EXPECT_EQ(keyboard.endAgent(1, program_, 5s), 0);
    EXPECT_EQ(keyboard.endAgentProcess(1, program_), 0);
    EXPECT_TRUE(runs(second));
    EXPECT_TRUE(exists(*window)) << "its connection, and its window with it";

    EXPECT_EQ(keyboard.endAgent(2, program_, 5s), 1);
    EXPECT_TRUE(eventually([&] { return !shown("Second"); })) << session_->logs();
    EXPECT_FALSE(runs(second));
}

// A process started with the pid it is given, as the kernel gives a pid to
// a new process once the numbers have gone round: only an administrator
// may choose it. Killed and collected when it goes.
class ProcessAtPid {
public:
    // Runs `argv` with the test's environment and `environment` on top of
    // it; a pid of 0 when the kernel refused (the pid is taken).
    ProcessAtPid(pid_t pid, const std::vector<std::string>& argv, const X11Session::Environment& environment)
    {
        std::vector<std::string> entries;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            if (!environment.contains(text.substr(0, text.find('='))))
                entries.push_back(text);
        }
        for (const auto& [name, value] : environment)
            entries.push_back(name + "=" + value);
        std::vector<char*> arguments;
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        std::vector<char*> variables;
        for (const std::string& entry : entries)
            variables.push_back(const_cast<char*>(entry.c_str()));
        variables.push_back(nullptr);

        pid_t wanted = pid;
        clone_args how{};
        how.exit_signal = SIGCHLD;
        how.set_tid = reinterpret_cast<std::uintptr_t>(&wanted);
        how.set_tid_size = 1;
        const long started = ::syscall(SYS_clone3, &how, sizeof how);
        if (started == 0) {
            ::execve(arguments[0], arguments.data(), variables.data());
            ::_exit(127);
        }
        pid_ = started > 0 ? static_cast<pid_t>(started) : 0;
    }
    ~ProcessAtPid()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ProcessAtPid(const ProcessAtPid&) = delete;
    ProcessAtPid& operator=(const ProcessAtPid&) = delete;

    pid_t pid() const { return pid_; }
    // Still running: not ended, also not as a zombie waiting to be collected.
    bool runs() const
    {
        siginfo_t info{};
        return pid_ > 0 && ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0
               && info.si_pid == 0;
    }

private:
    pid_t pid_ = 0;
};

// When the watch first needs the first agent's process: while it still ran
// (an ending that found another program), or only once its pid had been
// given to another process.
struct TakenPidCase {
    const char* name;
    bool lookedUpWhileItRan;
};

class TakenPidTest : public X11KeyboardFreezeTest, public ::testing::WithParamInterface<TakenPidCase> {};

// The first agent ends, and its pid goes to a later process of this user's
// that runs the same program and takes the display as the next agent (as
// once the numbers went round, or as another display's agent would have
// it): it passes the checks of user and program, but it started after the
// first agent took the display. No ending for the first agent reaches it;
// an ending for its own number does.
TEST_P(TakenPidTest, AProcessThatGotTheAgentsPidSinceIsNeverEnded)
{
    using namespace std::chrono_literals;
    TERVALIN_REQUIRE(::geteuid() == 0, "only an administrator can give a new process a pid of their choice");
    X11KeyboardFreeze keyboard(session_->display());
    auto& first = session_->startClient({program_.string(), "--class", "First", "--title", "First", "--log",
                                         (session_->directory() / "First.log").string(), "--own-selection",
                                         std::string(inputAgentSelection)});
    ASSERT_TRUE(session_->waitForClient("First")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 1; }));
    if (GetParam().lookedUpWhileItRan)
        ASSERT_EQ(keyboard.endAgent(1, program_.parent_path() / "another-program", 5s), 0);
    const pid_t pid = first.pid();
    first.kill();
    ASSERT_TRUE(eventually([&] { return keyboard.agentDepartures() == 1; }));

    ProcessAtPid later(pid,
                       {program_.string(), "--class", "Later", "--title", "Later", "--log",
                        (session_->directory() / "Later.log").string(), "--own-selection",
                        std::string(inputAgentSelection)},
                       session_->environment());
    ASSERT_EQ(later.pid(), pid) << "the kernel gave the pid to another process meanwhile";
    const auto window = session_->waitForClient("Later");
    ASSERT_TRUE(window) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 2; }));

    // Each returns once what it ended has ended.
    EXPECT_EQ(keyboard.endAgent(1, program_, 5s), 0);
    EXPECT_EQ(keyboard.endAgentProcess(1, program_), 0);
    EXPECT_TRUE(later.runs());
    EXPECT_TRUE(exists(*window)) << "its connection, and its window with it";

    EXPECT_EQ(keyboard.endAgent(2, program_, 5s), 1);
    EXPECT_FALSE(later.runs());
}

INSTANTIATE_TEST_SUITE_P(Lookups, TakenPidTest,
                         ::testing::Values(TakenPidCase{"LookedUpWhileItRan", true},
                                           TakenPidCase{"FirstLookedUpOnceItsPidWasTaken", false}),
                         [](const ::testing::TestParamInfo<TakenPidCase>& param) {
                             return std::string(param.param.name);
                         });

// An input agent as the watch knows it: the selection it owns, and the
// mark of its holds on the root window.
class FakeAgent {
public:
    explicit FakeAgent(const std::string& display) : connection_(X11Connection::open(display))
    {
        xcb_connection_t* c = connection_->get();
        window_ = xcb_generate_id(c);
        xcb_create_window(c, 0, window_, connection_->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window_, connection_->atoms().get(inputAgentSelection), XCB_CURRENT_TIME);
        connection_->sync();
    }
    // Takes the mark away and sets it again, in one go: whoever reads of
    // it reads of both at once.
    void markAgain()
    {
        xcb_connection_t* c = connection_->get();
        const xcb_atom_t mark = connection_->atoms().get(keyboardHoldMark);
        xcb_delete_property(c, connection_->root(), mark);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection_->root(), mark, XCB_ATOM_WINDOW, 32, 1, &window_);
        connection_->sync();
    }
    void mark(bool on)
    {
        xcb_connection_t* c = connection_->get();
        const xcb_atom_t mark = connection_->atoms().get(keyboardHoldMark);
        if (on)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection_->root(), mark, XCB_ATOM_WINDOW, 32, 1, &window_);
        else
            xcb_delete_property(c, connection_->root(), mark);
        connection_->sync();
    }
    // Its connection ends, as the agent's does however it ends.
    void leave() { connection_.reset(); }

private:
    std::shared_ptr<X11Connection> connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// What a watcher of the keyboard has been told, from the watch's thread.
class Told {
public:
    void operator()(KeyboardFreeze::Change change)
    {
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
    }
    std::size_t count(KeyboardFreeze::Change change) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(changes_.begin(), changes_.end(), change));
    }

private:
    mutable std::mutex mutex_;
    std::vector<KeyboardFreeze::Change> changes_;
};

// The mark is known from the events its changes bring: how long it stands,
// how long one stood that went, and whether its agent left the display
// while it stood, which nothing takes away but the watch itself, at its
// next start, when no agent owns the selection. The watcher is told of
// each change.
TEST_F(X11KeyboardFreezeTest, TheAgentsMarkAndItsDepartureAreSeen)
{
    using namespace std::chrono_literals;
    using Change = KeyboardFreeze::Change;
    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    auto agent = std::make_unique<FakeAgent>(session_->display());
    EXPECT_FALSE(keyboard.holdMark());

    agent->mark(true);
    ASSERT_TRUE(eventually([&] { return keyboard.holdMark().has_value(); }));
    EXPECT_TRUE(eventually([&] { return told.count(Change::hold) == 1; }));
    EXPECT_FALSE(keyboard.holdMark()->holderGone);
    EXPECT_EQ(keyboard.holdMark()->agent, 1u) << "set by the agent that has the display";
    EXPECT_EQ(keyboard.agentOnDisplay(), 1u);
    std::this_thread::sleep_for(200ms);
    agent->mark(false);
    ASSERT_TRUE(eventually([&] { return !keyboard.holdMark(); }));
    const auto stood = keyboard.takeLongestEndedHold();
    ASSERT_TRUE(stood);
    EXPECT_GE(*stood, std::chrono::milliseconds(200));
    EXPECT_FALSE(keyboard.takeLongestEndedHold()) << "told once";

    agent->mark(true);
    ASSERT_TRUE(eventually([&] { return keyboard.holdMark().has_value(); }));
    EXPECT_EQ(keyboard.agentDepartures(), 0u);
    agent->leave();
    ASSERT_TRUE(eventually([&] { return keyboard.agentDepartures() == 1; }));
    EXPECT_TRUE(keyboard.holdMark()->holderGone);
    EXPECT_EQ(keyboard.agentOnDisplay(), 0u);
    EXPECT_TRUE(eventually([&] { return told.count(Change::departure) == 1; }));
    EXPECT_EQ(told.count(Change::hold), 3u);

    X11KeyboardFreeze next(session_->display());
    EXPECT_FALSE(next.holdMark()) << "an ended agent's mark";
    EXPECT_TRUE(eventually([&] { return !keyboard.holdMark(); })) << "taken away";
    EXPECT_FALSE(keyboard.takeLongestEndedHold()) << "by someone else than the agent that held";
}

// Each mark set is another, also one taken away and set again before the
// watch's thread read of either, and one set over a mark that stands (a new
// agent's over the one an ended agent left).
TEST_F(X11KeyboardFreezeTest, AMarkSetAgainIsAnotherMark)
{
    X11KeyboardFreeze keyboard(session_->display());
    FakeAgent agent(session_->display());
    agent.mark(true);
    ASSERT_TRUE(eventually([&] { return keyboard.holdMark().has_value(); }));
    const std::uint64_t first = keyboard.holdMark()->number;

    agent.markAgain();
    std::optional<KeyboardFreeze::HoldMark> again;
    ASSERT_TRUE(eventually([&] { return (again = keyboard.holdMark()) && again->number != first; }));
    agent.mark(true);
    EXPECT_TRUE(eventually([&] {
        const auto mark = keyboard.holdMark();
        return mark && mark->number != first && mark->number != again->number;
    }));
}

// The watch's thread reads of a hold only once it has ended (on a busy
// machine it may not run for a second): the hold is as long as the X
// server's times say, not as the moments this thread read of it.
TEST_F(X11KeyboardFreezeTest, AHoldReadOfOnlyAfterItEndedIsAsLongAsItStood)
{
    using namespace std::chrono_literals;
    using Change = KeyboardFreeze::Change;
    X11KeyboardFreeze keyboard(session_->display());
    std::mutex gate;
    std::atomic<bool> stands{false};
    const auto watching = keyboard.watch([&](Change change) {
        if (change != Change::departure)
            return;
        stands = true;
        const std::lock_guard through(gate);
    });
    // Let go of (at the end too) before the watch is cancelled.
    std::unique_lock closed(gate);
    FakeAgent(session_->display()).leave();
    ASSERT_TRUE(eventually([&] { return stands.load(); })) << "the watch's thread stands";

    FakeAgent agent(session_->display());
    agent.mark(true);
    std::this_thread::sleep_for(500ms);
    agent.mark(false);
    closed.unlock();
    std::optional<Duration> stood;
    ASSERT_TRUE(eventually([&] { return (stood = keyboard.takeLongestEndedHold()).has_value(); }));
    EXPECT_GE(*stood, 500ms);
}

// Another client freezes the keyboard (a synchronous grab it does not
// answer): the watcher is told once that keys wait, however many are typed,
// until a look finds none waiting, and once that they have gone through
// after a look found them waiting.
TEST_F(X11KeyboardFreezeTest, KeysWaitingAndTheirThawAreToldOncePerLook)
{
    using Change = KeyboardFreeze::Change;
    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    auto& typing = session_->input();
    // A key that has gone through, every copy of it read by the watch once
    // a mark set after it is heard of: the watch knows the keyboard.
    typing.type("a");
    typing.sync();
    FakeAgent(session_->display()).mark(true);
    ASSERT_TRUE(eventually([&] { return told.count(Change::hold) == 1; }));
    ASSERT_FALSE(keyboard.frozenFor());
    const std::size_t toldOfKeys = told.count(Change::keysWait);

    const auto holder = X11Connection::open(session_->display());
    const auto grab = x11Reply(xcb_grab_keyboard_reply(
        holder->get(),
        xcb_grab_keyboard(holder->get(), 0, holder->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_SYNC),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    typing.type("bcd");
    ASSERT_TRUE(eventually([&] { return told.count(Change::keysWait) == toldOfKeys + 1; }));
    ASSERT_TRUE(eventually([&] { return keyboard.frozenFor().has_value(); }));
    typing.type("e");
    typing.sync();
    // A look that found "a" still on its way was told of its thaw already.
    const std::size_t thawed = told.count(Change::thawed);

    xcb_ungrab_keyboard(holder->get(), XCB_CURRENT_TIME);
    holder->sync();
    EXPECT_TRUE(eventually([&] { return told.count(Change::thawed) == thawed + 1; }));
    // The thaw is told as the first key goes through; the others follow.
    EXPECT_TRUE(eventually([&] { return !keyboard.frozenFor(); })) << "every key went through";
    // Every key's first copy came before the thaw's, and the looks since
    // found keys waiting until the last of them found none.
    EXPECT_EQ(told.count(Change::keysWait), toldOfKeys + 1) << "once for all the keys typed meanwhile";
}

// The keyboard frozen for every program by another client's synchronous
// grab, which it does not answer.
class FrozenKeyboard {
public:
    explicit FrozenKeyboard(const std::string& display) : holder_(X11Connection::open(display))
    {
        xcb_connection_t* c = holder_->get();
        const auto grab = x11Reply(xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, holder_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC),
            nullptr));
        grabbed_ = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    }
    bool grabbed() const { return grabbed_; }
    void thaw()
    {
        xcb_ungrab_keyboard(holder_->get(), XCB_CURRENT_TIME);
        holder_->sync();
    }

private:
    std::shared_ptr<X11Connection> holder_;
    bool grabbed_ = false;
};

// Attaches the X server's own keyboard to the master keyboard, or floats
// it (no master), as plugging it in and out does.
class KeyboardPlug {
public:
    explicit KeyboardPlug(const std::string& display) : connection_(X11Connection::open(display))
    {
        announceXInput2(connection_->get());
        devices_ = X11InputDevices::query(connection_->get());
    }
    bool found() const { return devices_.isValid() && !devices_.physicalKeyboards.empty(); }
    void attach(bool attached)
    {
        const xcb_input_device_id_t keyboard = devices_.physicalKeyboards.front();
        if (attached) {
            const xcb_input_attach_slave_t change{XCB_INPUT_HIERARCHY_CHANGE_TYPE_ATTACH_SLAVE, 2, keyboard,
                                                  devices_.masterKeyboard};
            xcb_input_xi_change_hierarchy(connection_->get(), 1,
                                          reinterpret_cast<const xcb_input_hierarchy_change_t*>(&change));
        } else {
            const xcb_input_detach_slave_t change{XCB_INPUT_HIERARCHY_CHANGE_TYPE_DETACH_SLAVE, 2, keyboard, {}};
            xcb_input_xi_change_hierarchy(connection_->get(), 1,
                                          reinterpret_cast<const xcb_input_hierarchy_change_t*>(&change));
        }
        connection_->sync();
    }

private:
    std::shared_ptr<X11Connection> connection_;
    X11InputDevices devices_;
};

// When the X server's own keyboard came to feed the master keyboard, as the
// watch sees it: before the watch began, with the keyboard frozen already
// (an application started while an agent holds it); or since (a keyboard
// plugged in). Either way the watch knows it before any key of it has come
// through the master, and its first key held back is a freeze.
struct FeedingCase {
    const char* name;
    bool frozenBeforeTheWatch;
    bool attachedSinceTheWatch;
};

class KeyboardFeedingTest : public X11KeyboardFreezeTest, public ::testing::WithParamInterface<FeedingCase> {};

TEST_P(KeyboardFeedingTest, TheFirstKeyHeldBackIsAFreeze)
{
    using Change = KeyboardFreeze::Change;
    const FeedingCase& feeding = GetParam();
    KeyboardPlug plug(session_->display());
    ASSERT_TRUE(plug.found());
    auto& typing = session_->input();
    typing.useKeyboard(X11SessionInput::Keyboard::server);
    if (feeding.attachedSinceTheWatch)
        plug.attach(false);
    std::unique_ptr<FrozenKeyboard> frozen;
    if (feeding.frozenBeforeTheWatch)
        frozen = std::make_unique<FrozenKeyboard>(session_->display());

    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    if (feeding.attachedSinceTheWatch)
        plug.attach(true);
    if (!frozen)
        frozen = std::make_unique<FrozenKeyboard>(session_->display());
    ASSERT_TRUE(frozen->grabbed());
    typing.type("bcd");
    EXPECT_TRUE(eventually([&] { return told.count(Change::keysWait) == 1; }));
    EXPECT_TRUE(eventually([&] { return keyboard.frozenFor().has_value(); }));

    frozen->thaw();
    EXPECT_TRUE(eventually([&] { return told.count(Change::thawed) >= 1; }));
    // The thaw is told as the first key goes through; the others follow.
    EXPECT_TRUE(eventually([&] { return !keyboard.frozenFor(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KeyboardFeedingTest,
    ::testing::Values(FeedingCase{"FrozenBeforeTheWatchBegan", true, false},
                      FeedingCase{"AttachedSinceTheWatchBegan", false, true}),
    [](const ::testing::TestParamInfo<FeedingCase>& param) { return std::string(param.param.name); });

// A keyboard floated off the master (unplugged, or taken aside by xinput)
// passes no key through it: its keys are no freeze, though one of its keys
// came through the master before.
TEST_F(X11KeyboardFreezeTest, AKeyboardFloatedOffTheMasterHoldsNothingBack)
{
    using Change = KeyboardFreeze::Change;
    KeyboardPlug plug(session_->display());
    ASSERT_TRUE(plug.found());
    auto& typing = session_->input();
    typing.useKeyboard(X11SessionInput::Keyboard::server);
    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    FakeAgent agent(session_->display());
    // Every copy of the key is read once the mark set after it is heard of.
    typing.type("a");
    typing.sync();
    agent.mark(true);
    ASSERT_TRUE(eventually([&] { return told.count(Change::hold) == 1; }));
    ASSERT_FALSE(keyboard.frozenFor());

    plug.attach(false);
    typing.type("bcd");
    typing.sync();
    agent.mark(false);
    ASSERT_TRUE(eventually([&] { return told.count(Change::hold) == 2; }));
    EXPECT_FALSE(keyboard.frozenFor());
}

// Another client holds the server, as a stopped agent does in the middle of
// a hold: the display is not waited for past the limit, and the agent's
// process ends by signal alone, known by what the display said of it when
// it took the display.
TEST_F(X11KeyboardFreezeTest, ADisplayThatDoesNotAnswerIsNotWaitedForAndTheAgentEndsAllTheSame)
{
    using namespace std::chrono_literals;
    X11KeyboardFreeze keyboard(session_->display());
    const pid_t ours = startAgent("Ours");
    ASSERT_TRUE(session_->waitForClient("Ours")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 1; }));
    // An ending that checks the program finds nothing to end, but it has
    // read what the display said of the agent's process: the display holds
    // still from now on.
    ASSERT_EQ(keyboard.endAgent(1, program_.parent_path() / "another-program", 5s), 0);
    ASSERT_TRUE(runs(ours));
    const auto holder = X11Connection::open(session_->display());
    xcb_grab_server(holder->get());
    holder->sync();

    // Waited for no longer than the limit, and a busy machine adds far less
    // than the margin to it: a wait for the display would never end.
    const auto limit = 1s;
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(keyboard.endAgent(1, program_, limit).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, limit + 10s);
    EXPECT_TRUE(runs(ours)) << "nothing was ended through the display";

    EXPECT_EQ(keyboard.endAgentProcess(1, program_), 1);
    EXPECT_FALSE(runs(ours));
    xcb_ungrab_server(holder->get());
    holder->sync();
}

// An environment variable set for as long as this lives.
class VariableSet {
public:
    VariableSet(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
    ~VariableSet() { ::unsetenv(name_); }
    VariableSet(const VariableSet&) = delete;
    VariableSet& operator=(const VariableSet&) = delete;

private:
    const char* name_;
};

// The agent ends by itself in the moment between an ending's look for its
// connections, with the server held, and their kill (it crashes, or someone
// else kills it; the tests' hook kills it there). Nothing of it is said to
// be ended by the ending, but its hold and its grabs went with its
// connections all the same, and as the ending returns, its mark is gone from
// the display and from the watch, and the keys held back are no longer
// waited for, the watcher told so. (The agent here grabs nothing: another
// client's grab stands for its own, whose keys would otherwise flow by
// themselves and tell of the thaw whatever the ending did.)
TEST_F(X11KeyboardFreezeTest, AnAgentThatEndsAsItIsEndedLeavesNoMarkAndNoKeysWaiting)
{
    using Change = KeyboardFreeze::Change;
    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    startAgent("Ours");
    const auto window = session_->waitForClient("Ours");
    ASSERT_TRUE(window) << session_->logs();
    ASSERT_TRUE(eventually([&] { return keyboard.agentOnDisplay() == 1; }));
    auto& display = *session_->connection();
    const xcb_atom_t mark = display.atoms().get(keyboardHoldMark);
    xcb_change_property(display.get(), XCB_PROP_MODE_REPLACE, display.root(), mark, XCB_ATOM_WINDOW, 32, 1, &*window);
    display.sync();
    ASSERT_TRUE(eventually([&] { return keyboard.holdMark().has_value(); }));
    ASSERT_EQ(keyboard.holdMark()->agent, 1u);
    FrozenKeyboard frozen(session_->display());
    ASSERT_TRUE(frozen.grabbed());
    session_->input().type("a");
    session_->input().sync();
    ASSERT_TRUE(eventually([&] { return keyboard.frozenFor().has_value(); }));
    const std::size_t thawed = told.count(Change::thawed);

    {
        const VariableSet ends("TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL", "1");
        EXPECT_EQ(keyboard.endAgent(1, program_, X11Session::startLimit), 0) << "ended by itself, not by the ending";
    }
    EXPECT_FALSE(keyboard.holdMark());
    const auto standing =
        x11Reply(xcb_get_property_reply(display.get(), xcb_get_property(display.get(), 0, display.root(), mark,
                                                                        XCB_ATOM_ANY, 0, 1),
                                        nullptr));
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->type, static_cast<xcb_atom_t>(XCB_ATOM_NONE)) << "the mark is taken away on the display";
    EXPECT_EQ(told.count(Change::thawed), thawed + 1);
    EXPECT_FALSE(keyboard.frozenFor());
    frozen.thaw();
}

// Another client freezes the keyboard, and a key typed meanwhile is held
// back. Then that client lets go: the keys held back go through up to one
// that a stopped client's passive grab takes, which freezes the keyboard
// again, and the keys after it wait on. The watcher hears that keys went
// through, and what waits now is timed from then, not from the first key
// held back: it waits on a hold of its own.
TEST_F(X11KeyboardFreezeTest, WhatStillWaitsOnceSomeKeysWentThroughIsTimedFromThen)
{
    using Change = KeyboardFreeze::Change;
    using Clock = std::chrono::steady_clock;
    X11KeyboardFreeze keyboard(session_->display());
    Told told;
    const auto watching = keyboard.watch([&told](Change change) { told(change); });
    auto& typing = session_->input();
    // Every copy of a key typed before is read once a mark set after it is
    // heard of: the watch knows the keyboard.
    typing.type("a");
    typing.sync();
    FakeAgent(session_->display()).mark(true);
    ASSERT_TRUE(eventually([&] { return told.count(Change::hold) == 1; }));
    ASSERT_FALSE(keyboard.frozenFor());

    const auto stopped = X11Connection::open(session_->display());
    const xcb_keycode_t grabbed = typing.keycode(XKB_KEY_x);
    ASSERT_FALSE(x11Reply(xcb_request_check(stopped->get(),
                                            xcb_grab_key_checked(stopped->get(), 0, stopped->root(),
                                                                 XCB_MOD_MASK_ANY, grabbed, XCB_GRAB_MODE_ASYNC,
                                                                 XCB_GRAB_MODE_SYNC))));
    FrozenKeyboard frozen(session_->display());
    ASSERT_TRUE(frozen.grabbed());
    typing.type("bxc");
    typing.sync();
    ASSERT_TRUE(eventually([&] { return keyboard.frozenFor() >= std::chrono::milliseconds(300); }));
    const std::size_t thawed = told.count(Change::thawed);

    const auto letGo = Clock::now();
    frozen.thaw();
    ASSERT_TRUE(eventually([&] { return told.count(Change::thawed) == thawed + 1; }));
    const auto frozenFor = keyboard.frozenFor();
    ASSERT_TRUE(frozenFor.has_value()) << "what follows x waits on its grab";
    EXPECT_LE(*frozenFor, std::chrono::duration_cast<Duration>(Clock::now() - letGo));
}

} // namespace
} // namespace platform
