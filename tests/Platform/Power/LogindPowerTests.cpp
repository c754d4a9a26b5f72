// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Power/linux/LogindPower.h"
#include "tests/Support/FakeBusService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>

namespace platform {
namespace {

using testing::FakeBusService;
using testing::PrivateSessionBus;

// GetSession hands out this path and the fake serves the session's properties at the same one, so
// a client that follows the reply reaches LockedHint.
constexpr const char* sessionPath = "/org/freedesktop/login1/session/c7";

// logind as far as the power actions use it: the manager's power and lock
// methods, the session "c7" with its LockedHint, and the methods that end a
// session, which must never be called. Every call is recorded with whether
// it allowed interactive authorisation.
class FakeLogind {
public:
    struct Options {
        // LockSession sets the session's LockedHint, as a screen locker
        // does once the screen is locked.
        bool lockerRuns = true;
        // These methods answer with an access-denied error.
        std::set<std::string> refused;
    };

    // TerminateSession and KillSession are declared in the interface so that a call to one would
    // arrive in answer() and show up in calls(). Both handlers capture this, so the object must
    // stay where it was built.
    FakeLogind(const std::string& address, Options options)
        : options_(std::move(options)),
          service_(address, {"org.freedesktop.login1"},
                   {{"/org/freedesktop/login1",
                     "<node><interface name='org.freedesktop.login1.Manager'>"
                     "<method name='Suspend'><arg type='b' direction='in'/></method>"
                     "<method name='Reboot'><arg type='b' direction='in'/></method>"
                     "<method name='PowerOff'><arg type='b' direction='in'/></method>"
                     "<method name='GetSession'><arg type='s' direction='in'/><arg type='o' direction='out'/></method>"
                     "<method name='LockSession'><arg type='s' direction='in'/></method>"
                     "<method name='TerminateSession'><arg type='s' direction='in'/></method>"
                     "<method name='KillSession'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                     "<arg type='i' direction='in'/></method>"
                     "</interface></node>"},
                    {sessionPath, "<node><interface name='org.freedesktop.login1.Session'>"
                                  "<property name='Id' type='s' access='read'/>"
                                  "<property name='LockedHint' type='b' access='read'/>"
                                  "</interface></node>"}},
                   [this](const FakeBusService::Call& call) { answer(call); },
                   [this](const std::string&, const std::string& property) -> GVariant* {
                       if (property == "Id")
                           return g_variant_new_string("c7");
                       // Read through an atomic and not under mutex_, since answer() may set the
                       // flag on a different thread from the one that serves this property.
                       if (property == "LockedHint")
                           return g_variant_new_boolean(locked_.load());
                       return nullptr;
                   })
    {
    }

    bool started() const { return service_.started(); }
    // "Method(argument)", and "!" after it when it allowed interactive
    // authorisation.
    std::vector<std::string> calls() const
    {
        // Returns a copy made under the lock, so a test can compare it while further calls are
        // being recorded.
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Handles a call in a fixed order: turn the first argument into text, record the call, then
    // refuse or carry it out. Each path replies exactly once, because the reply functions use up
    // the invocation, which is why the refusing branches return at once.
    void answer(const FakeBusService::Call& call)
    {
        std::string argument;
        // A call without arguments has no child 0 to fetch, so its argument stays empty and it is
        // recorded as "Method()".
        if (g_variant_n_children(call.parameters) > 0) {
            GVariant* first = g_variant_get_child_value(call.parameters, 0);
            // The methods declared above begin with a boolean or a string, so two cases are
            // enough. Suspend with true becomes "true" and GetSession with "c7" becomes "c7";
            // further arguments, such as those of KillSession, are not recorded.
            argument = g_variant_is_of_type(first, G_VARIANT_TYPE_BOOLEAN)
                           ? (g_variant_get_boolean(first) ? "true" : "false")
                           : g_variant_get_string(first, nullptr);
            // The text from g_variant_get_string belongs to the variant, so it is copied into
            // argument before the reference is dropped.
            g_variant_unref(first);
        }
        {
            // Recording comes before the reply, so once the caller has its answer the call is
            // already in calls(). The inner block releases the lock before any reply is sent.
            std::lock_guard lock(mutex_);
            calls_.push_back(call.method + "(" + argument + ")" + (call.interactive ? "!" : ""));
        }
        // The check follows the recording, so a refused call is still listed in calls().
        if (options_.refused.contains(call.method)) {
            g_dbus_method_invocation_return_dbus_error(call.invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "Permission denied");
            return;
        }
        if (call.method == "GetSession") {
            // "auto" stands for whichever session logind picks. This fake has just one, so both
            // names lead to the same path and anything else is an unknown session.
            if (argument != "c7" && argument != "auto") {
                g_dbus_method_invocation_return_dbus_error(call.invocation, "org.freedesktop.login1.NoSuchSession",
                                                           "No such session");
                return;
            }
            g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(o)", sessionPath));
            return;
        }
        // The flag is set before the reply goes out, so a caller that reads LockedHint after
        // LockSession returns already finds it true. Without a locker the call still succeeds, but
        // the hint stays false.
        if (call.method == "LockSession" && options_.lockerRuns)
            locked_ = true;
        // A null value sends an empty reply, which fits the remaining methods because none of them
        // declares an output argument.
        g_dbus_method_invocation_return_value(call.invocation, nullptr);
    }

    Options options_;
    std::atomic<bool> locked_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    // Declared last so that it is built after, and destroyed before, the options, flag, mutex and
    // list that its handlers use.
    FakeBusService service_;
};

// GNOME's session manager: records each Logout with its mode.
class FakeGnomeSession {
public:
    explicit FakeGnomeSession(const std::string& address)
        : service_(address, {"org.gnome.SessionManager"},
                   {{"/org/gnome/SessionManager", "<node><interface name='org.gnome.SessionManager'>"
                                                  "<method name='Logout'><arg type='u' direction='in'/></method>"
                                                  "</interface></node>"}},
                   [this](const FakeBusService::Call& call) {
                       guint32 mode = 0;
                       g_variant_get(call.parameters, "(u)", &mode);
                       {
                           // As in FakeLogind, the mode is stored before the reply is sent, so a
                           // test that has its result can read logouts() straight away.
                           std::lock_guard lock(mutex_);
                           logouts_.push_back(mode);
                       }
                       g_dbus_method_invocation_return_value(call.invocation, nullptr);
                   })
    {
    }

    bool started() const { return service_.started(); }
    std::vector<guint32> logouts() const
    {
        std::lock_guard lock(mutex_);
        return logouts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<guint32> logouts_;
    // Last for the same reason as in FakeLogind: the handler needs mutex_ and logouts_ for as long
    // as the service exists.
    FakeBusService service_;
};

class LogindPowerTest : public ::testing::Test {
protected:
    // Builds a new LogindPower on each call, with the system and the session bus both pointing at
    // the test's own bus. The fakes for logind and for the session manager can therefore share one
    // bus, and the machine's real logind is not asked.
    LogindPower power(std::optional<std::string> session = "c7", Duration lockConfirmation = seconds(3))
    {
        LogindPower::Options options;
        options.systemBusAddress = bus_.address();
        options.sessionBusAddress = bus_.address();
        // An empty optional is passed on as it is, which leaves LogindPower to work out the
        // session by itself.
        options.sessionID = std::move(session);
        options.lockConfirmation = lockConfirmation;
        return LogindPower(options);
    }

    // GoogleTest builds a new fixture for each test, so a name owned by one test's fake is not
    // carried over into the next.
    PrivateSessionBus bus_;
};

// Pairs an action with the one entry FakeLogind should record for it. "Suspend(true)!" reads as
// the method, its boolean argument, and the mark for allowed interactive authorisation.
struct ManagerCase {
    PowerAction action;
    const char* call;
};

class LogindPowerManagerTest : public LogindPowerTest, public ::testing::WithParamInterface<ManagerCase> {};

TEST_P(LogindPowerManagerTest, AsksLogindOnceAndLetsItAskTheUser)
{
    ASSERT_FALSE(bus_.address().empty());
    FakeLogind logind(bus_.address(), {});
    ASSERT_TRUE(logind.started());

    EXPECT_EQ(power().perform(GetParam().action), PowerResult::success());
    // Comparing the whole list also rules out a second call, such as a retry or a query
    // beforehand.
    EXPECT_EQ(logind.calls(), std::vector<std::string>{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(Actions, LogindPowerManagerTest,
                         ::testing::Values(ManagerCase{PowerAction::sleep, "Suspend(true)!"},
                                           ManagerCase{PowerAction::restart, "Reboot(true)!"},
                                           ManagerCase{PowerAction::shutDown, "PowerOff(true)!"}));

TEST_F(LogindPowerTest, ARefusedCallIsAFailure)
{
    FakeLogind logind(bus_.address(), {.lockerRuns = true, .refused = {"Reboot"}});
    ASSERT_TRUE(logind.started());

    const PowerResult result = power().perform(PowerAction::restart);

    EXPECT_FALSE(result.done);
    // The text comes from the error reply in FakeLogind::answer(), so this shows that the bus
    // error's message reaches the caller and is not replaced by a general one.
    EXPECT_NE(result.failure.find("Permission denied"), std::string::npos) << result.failure;
}

TEST_F(LogindPowerTest, WithoutLogindEveryManagerActionFails)
{
    // No FakeLogind is created here, so the bus is there but nobody owns logind's name on it.
    EXPECT_FALSE(power().perform(PowerAction::sleep).done);
    EXPECT_FALSE(power().perform(PowerAction::lock).done);
}

TEST_F(LogindPowerTest, LockIsDoneOnceTheScreenLockerConfirmsIt)
{
    FakeLogind logind(bus_.address(), {});
    ASSERT_TRUE(logind.started());

    EXPECT_EQ(power().perform(PowerAction::lock), PowerResult::success());
    // Locking first resolves the session, without asking for authorisation, and then locks it with
    // interactive authorisation allowed. Reads of LockedHint are not listed, because the property
    // handler records nothing. The extra parentheses keep the macro from splitting the list at its
    // comma.
    EXPECT_EQ(logind.calls(), (std::vector<std::string>{"GetSession(c7)", "LockSession(c7)!"}));
}

TEST_F(LogindPowerTest, LockThatNoLockerConfirmsFailsAfterTheWait)
{
    // LockSession is still answered with success, so only the missing LockedHint can make the
    // action fail.
    FakeLogind logind(bus_.address(), {.lockerRuns = false, .refused = {}});
    ASSERT_TRUE(logind.started());

    const auto started = std::chrono::steady_clock::now();
    const PowerResult result = power("c7", seconds(0.5)).perform(PowerAction::lock);
    const auto waited = std::chrono::steady_clock::now() - started;

    EXPECT_FALSE(result.done);
    // The lower bound shows that the full half second was given to the locker. The upper one is
    // generous, to allow for a slow machine, and only catches a wait that ignores the limit.
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST_F(LogindPowerTest, LockWithoutASessionIdTakesTheSessionLogindPicks)
{
    FakeLogind logind(bus_.address(), {});
    ASSERT_TRUE(logind.started());
    const char* saved = std::getenv("XDG_SESSION_ID");
    // The value is copied, since the pointer from getenv may no longer be valid once the variable
    // is removed.
    const std::optional<std::string> previous = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("XDG_SESSION_ID");

    // With no id in the options and none in the environment, the session is asked for as "auto".
    // LockSession must then name the session that was found, c7, and not repeat "auto".
    const PowerResult result = power(std::nullopt).perform(PowerAction::lock);

    // Restored before the expectations, so later tests in this process see the environment they
    // started with. A variable that was not set before stays unset.
    if (previous)
        ::setenv("XDG_SESSION_ID", previous->c_str(), 1);
    EXPECT_EQ(result, PowerResult::success());
    EXPECT_EQ(logind.calls(), (std::vector<std::string>{"GetSession(auto)", "LockSession(c7)!"}));
}

TEST_F(LogindPowerTest, SignOutAsksTheSessionManagerToLogOutWithoutItsDialog)
{
    FakeLogind logind(bus_.address(), {});
    FakeGnomeSession session(bus_.address());
    ASSERT_TRUE(logind.started() && session.started());

    EXPECT_EQ(power().perform(PowerAction::signOut), PowerResult::success());
    // Exactly one Logout is expected, with mode 1, which tells GNOME's session manager to skip its
    // confirmation.
    EXPECT_EQ(session.logouts(), std::vector<guint32>{1});
    // The session is never ended behind the applications' backs.
    EXPECT_TRUE(logind.calls().empty());
}

TEST_F(LogindPowerTest, SignOutWithoutASessionManagerFailsAndEndsNothing)
{
    // logind is running and offers methods that end a session, so the empty call list shows that
    // they were not used as a fallback.
    FakeLogind logind(bus_.address(), {});
    ASSERT_TRUE(logind.started());

    const PowerResult result = power().perform(PowerAction::signOut);

    EXPECT_FALSE(result.done);
    EXPECT_TRUE(logind.calls().empty());
}

} // namespace
} // namespace platform
