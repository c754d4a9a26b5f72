// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11DisplayWatch.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Xkb.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/bigreq.h>
#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xc_misc.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// A display that takes connections and never says a word: a listening
// socket in the abstract namespace where xcb looks for display N.
class SilentDisplay {
public:
    SilentDisplay()
    {
        std::mt19937 random(static_cast<unsigned>(::getpid()));
        for (int attempt = 0; attempt < 50 && fd_ < 0; ++attempt) {
            const int number = 20000 + static_cast<int>(random() % 20000);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0) {
                fd_ = fd;
                name_ = ":" + std::to_string(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

TEST(X11ConnectionTest, ADisplayThatDoesNotAnswerIsAnErrorWithinTheLimit)
{
    SilentDisplay silent;
    ASSERT_FALSE(silent.name().empty());
    const auto start = std::chrono::steady_clock::now();
    try {
        X11Connection::open(silent.name(), std::chrono::milliseconds(300));
        FAIL() << "connected to a display that never answered";
    } catch (const X11Error& error) {
        EXPECT_NE(std::string(error.what()).find("did not answer"), std::string::npos) << error.what();
    }
    // Its own limit, which a busy machine adds little to, and not the
    // default one, seconds longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, X11Connection::defaultConnectTimeout);
}

TEST(X11ConnectionTest, NoDisplayNamedOrNoneThereIsAnError)
{
    testing::TemporaryHome home;
    home.setVariable("DISPLAY", std::nullopt);
    EXPECT_THROW(X11Connection::open(), X11Error);
    // No server listens on this number.
    EXPECT_THROW(X11Connection::open(":65000"), X11Error);
}

class X11BaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        tervalin::testing::X11SessionOptions options;
        options.windowManager = false;
        session_.emplace(options);
        connection_ = X11Connection::open(session_->display());
    }

    // Selects the root's property changes and returns the property the
    // test changes.
    xcb_atom_t watchedRootProperty()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_->get(), connection_->root(), XCB_CW_EVENT_MASK, &mask);
        return connection_->atoms().get("_TERVALIN_TEST_WATCHED");
    }

    std::optional<X11Session> session_;
    std::shared_ptr<X11Connection> connection_;
};

// A thread's first use of an extension on a shared connection must not be
// the connection's first use of it (libxcb may then hand another thread a
// pointer into freed memory): a lookup after open asks the server nothing.
TEST_F(X11BaseTest, EveryExtensionInUseIsKnownFromTheOpenOn)
{
    xcb_connection_t* c = connection_->get();
    const auto sequenceNow = [c] {
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
        xcb_discard_reply(c, cookie.sequence);
        return cookie.sequence;
    };
    const std::pair<const char*, xcb_extension_t*> extensions[] = {
        {"BIG-REQUESTS", &xcb_big_requests_id}, {"XC-MISC", &xcb_xc_misc_id}, {"Composite", &xcb_composite_id},
        {"XInputExtension", &xcb_input_id},     {"RANDR", &xcb_randr_id},     {"X-Resource", &xcb_res_id},
        {"MIT-SHM", &xcb_shm_id},               {"XTEST", &xcb_test_id},      {"XFIXES", &xcb_xfixes_id},
        {"XKEYBOARD", &xcb_xkb_id}};
    for (const auto& [name, extension] : extensions) {
        const auto before = sequenceNow();
        const xcb_query_extension_reply_t* known = xcb_get_extension_data(c, extension);
        EXPECT_EQ(sequenceNow(), before + 1) << name << " was looked up only now";
        EXPECT_NE(known, nullptr) << name;
    }
}

TEST_F(X11BaseTest, PropertiesReadBackTypedAndTextComesAsUtf8)
{
    X11Properties properties(*connection_);
    const xcb_window_t root = connection_->root();
    EXPECT_FALSE(properties.cardinals(root, "_TERVALIN_TEST_NUMBERS").has_value());

    properties.setCardinals(root, "_TERVALIN_TEST_NUMBERS", {1, 2, 4294967295u});
    properties.setUtf8(root, "_TERVALIN_TEST_TEXT", "Grüße");
    properties.setWindowClass(root, {"recorder", "Recorder"});
    // A Latin-1 STRING ("é" is one byte there).
    const std::string latin1 = "caf\xE9";
    xcb_change_property(connection_->get(), XCB_PROP_MODE_REPLACE, root,
                        connection_->atoms().get("_TERVALIN_TEST_LATIN1"), XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(latin1.size()), latin1.data());

    EXPECT_EQ(properties.cardinals(root, "_TERVALIN_TEST_NUMBERS"), (std::vector<std::uint32_t>{1, 2, 4294967295u}));
    EXPECT_EQ(properties.text(root, "_TERVALIN_TEST_TEXT"), "Grüße");
    EXPECT_EQ(properties.text(root, "_TERVALIN_TEST_LATIN1"), "café");
    EXPECT_EQ(properties.windowClass(root), (X11WindowClass{"recorder", "Recorder"}));
    // The wrong type reads as nothing, not as garbage.
    EXPECT_FALSE(properties.windows(root, "_TERVALIN_TEST_NUMBERS").has_value());
    EXPECT_FALSE(properties.cardinals(root, "_TERVALIN_TEST_TEXT").has_value());
    EXPECT_EQ(connection_->atoms().name(connection_->atoms().get("_TERVALIN_TEST_TEXT")), "_TERVALIN_TEST_TEXT");
}

TEST_F(X11BaseTest, ThePumpDeliversEventsUntilTheSubscriptionEnds)
{
    X11EventPump pump(connection_);
    const xcb_atom_t watched = watchedRootProperty();

    std::atomic<int> seen{0};
    std::atomic<bool> onPumpThread{true};
    auto subscription = pump.subscribe([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == watched) {
            if (!pump.isPumpThread())
                onPumpThread = false;
            ++seen;
        }
    });
    X11Properties properties(*connection_);
    properties.setCardinals(connection_->root(), "_TERVALIN_TEST_WATCHED", {1});
    connection_->flush();
    ASSERT_TRUE(eventually([&] { return seen == 1; }));
    EXPECT_TRUE(onPumpThread);

    subscription.cancel();
    properties.setCardinals(connection_->root(), "_TERVALIN_TEST_WATCHED", {2});
    ASSERT_TRUE(connection_->sync());
    // A second subscriber proves the event came through while the first no
    // longer heard it.
    std::atomic<int> later{0};
    auto second = pump.subscribe([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            ++later;
    });
    properties.setCardinals(connection_->root(), "_TERVALIN_TEST_WATCHED", {3});
    connection_->flush();
    ASSERT_TRUE(eventually([&] { return later >= 1; }));
    EXPECT_EQ(seen, 1);
}

// Sets `gone` as the last copy of the handler that holds it goes.
class HandlerWitness {
public:
    explicit HandlerWitness(std::atomic<bool>& gone) : gone_(gone) {}
    HandlerWitness(const HandlerWitness&) = delete;
    HandlerWitness& operator=(const HandlerWitness&) = delete;
    ~HandlerWitness() { gone_ = true; }

private:
    std::atomic<bool>& gone_;
};

bool changes(const xcb_generic_event_t& event, xcb_atom_t property)
{
    return (event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY
        && reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == property;
}

// The subscribers the pump read for an event stay whole until it has
// handed the event to all of them, whoever ends a subscription meanwhile:
// the handler itself, or another thread (a window's owner going away at
// the end, while the server still reports its windows closing).
TEST_F(X11BaseTest, AHandlerThatEndsItsOwnSubscriptionStaysWholeUntilItReturns)
{
    X11EventPump pump(connection_);
    const xcb_atom_t watched = watchedRootProperty();

    std::atomic<bool> handlerGone{false};
    std::atomic<bool> goneWhileRunning{false};
    Subscription own;
    own = pump.subscribe(
        [&, witness = std::make_shared<HandlerWitness>(handlerGone)](const xcb_generic_event_t& event) {
            if (!changes(event, watched))
                return;
            // Nothing of the handler's own is read after the cancel.
            std::atomic<bool>& gone = handlerGone;
            std::atomic<bool>& result = goneWhileRunning;
            own.cancel();
            result = gone.load();
        });
    std::atomic<int> heardNext{0};
    auto next = pump.subscribe([&](const xcb_generic_event_t& event) {
        if (changes(event, watched))
            ++heardNext;
    });
    X11Properties(*connection_).setCardinals(connection_->root(), "_TERVALIN_TEST_WATCHED", {1});
    connection_->flush();

    ASSERT_TRUE(eventually([&] { return heardNext == 1; })) << "the next subscriber hears the event too";
    EXPECT_FALSE(goneWhileRunning) << "the handler was destroyed while it ran";
    EXPECT_TRUE(eventually([&] { return handlerGone.load(); })) << "the ended subscription's handler is never let go";
}

TEST_F(X11BaseTest, ASubscriptionEndedElsewhereDuringADeliveryStaysWholeUntilThePumpIsThrough)
{
    X11EventPump pump(connection_);
    const xcb_atom_t watched = watchedRootProperty();

    std::atomic<bool> delivering{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> delivered{false};
    std::atomic<bool> laterGone{false};
    std::atomic<bool> laterGoneDuringDelivery{false};
    // The first subscriber holds the delivery until the test thread has
    // ended the later subscription.
    auto first = pump.subscribe([&](const xcb_generic_event_t& event) {
        if (!changes(event, watched))
            return;
        delivering = true;
        (void)eventually([&] { return ended.load(); });
        laterGoneDuringDelivery = laterGone.load();
        delivered = true;
    });
    std::atomic<int> laterHeard{0};
    Subscription later = pump.subscribe(
        [&, witness = std::make_shared<HandlerWitness>(laterGone)](const xcb_generic_event_t& event) {
            if (changes(event, watched))
                ++laterHeard;
        });
    X11Properties(*connection_).setCardinals(connection_->root(), "_TERVALIN_TEST_WATCHED", {1});
    connection_->flush();

    ASSERT_TRUE(eventually([&] { return delivering.load(); }));
    later.cancel();
    ended = true;
    ASSERT_TRUE(eventually([&] { return delivered.load(); }));
    EXPECT_FALSE(laterGoneDuringDelivery) << "the handler was destroyed while the pump still read it";
    EXPECT_TRUE(eventually([&] { return laterGone.load(); })) << "the ended subscription's handler is never let go";
    EXPECT_EQ(laterHeard, 0) << "an ended subscription hears nothing more";
}

TEST_F(X11BaseTest, ThePumpReportsALostConnectionOnce)
{
    std::optional<X11EventPump> pump(std::in_place, connection_);
    std::atomic<int> lost{0};
    auto subscription = pump->subscribe([](const xcb_generic_event_t&) {}, [&] { ++lost; });
    session_.reset();
    ASSERT_TRUE(eventually([&] { return lost == 1; }));
    EXPECT_TRUE(connection_->hasError());

    // Subscribing after the break is hearing of it at once.
    std::atomic<int> later{0};
    auto late = pump->subscribe([](const xcb_generic_event_t&) {}, [&] { ++later; });
    EXPECT_EQ(later, 1);
    // Gone, the pump has no thread left to tell it again.
    pump.reset();
    EXPECT_EQ(lost, 1) << "once";
}

TEST_F(X11BaseTest, ADisplayWatchHearsOnceThatTheServerWentAway)
{
    std::atomic<int> lost{0};
    std::optional<X11DisplayWatch> watch(std::in_place, X11Connection::open(session_->display()), [&] { ++lost; });
    // A round trip on the watch's own connection: it is in order while the
    // server runs.
    ASSERT_TRUE(watch->connection()->sync());
    EXPECT_EQ(lost, 0) << "nothing while it runs";
    session_->endServer();
    ASSERT_TRUE(eventually([&] { return lost == 1; }));
    EXPECT_TRUE(watch->connection()->hasError());
    // Gone, the watch has nothing left to hear with.
    watch.reset();
    EXPECT_EQ(lost, 1) << "once";
}

TEST_F(X11BaseTest, XvfbOffersXInput22AndXTest)
{
    auto xinput = announceXInput2(connection_->get());
    ASSERT_TRUE(xinput.has_value());
    EXPECT_EQ(xinput->majorVersion, 2);
    EXPECT_GE(xinput->minorVersion, 2);
    EXPECT_NE(xinput->majorOpcode, 0);
    EXPECT_TRUE(hasXTest(connection_->get()));
}

} // namespace
} // namespace platform
