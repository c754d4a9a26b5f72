// SPDX-License-Identifier: GPL-3.0-or-later
// Sending to a phone through a stand-in of KDE Connect's daemon on a private
// bus: what reaches the daemon, and the file it is given to read.
#include "Tervalin/Clipboard/PhoneSharing.h"

#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/PhoneShare/linux/KdeConnectPhoneShare.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/FakeBusService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <sys/stat.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using platform::testing::FakeBusService;
using platform::testing::PrivateSessionBus;

// The last segment, a1b2c3, is also the device id that the fake's "devices" call returns and the
// tests send to, so the two must change together. The share interface lives at this path plus
// "/share".
constexpr const char* devicePath = "/modules/kdeconnect/devices/a1b2c3";

// What the daemon found when a call reached it: the method, its argument,
// and for a file the file's contents, mode and folder mode as they were
// while the daemon could read it.
struct Received {
    std::string method;
    std::string argument;
    std::string contents;
    // Both modes stay 0 when the argument is not a file URL.
    mode_t fileMode = 0;
    mode_t folderMode = 0;
};

// Uses lstat, so a symbolic link is judged itself and not its target. The mask drops the file type
// bits: a regular file's 0100600 becomes 0600. A failed lookup gives 0, which matches neither mode
// the tests expect.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class FakeKdeConnect {
public:
    // With knowsShareText false, shareText is missing from the interface the fake exports, so such
    // a call never reaches answer() and leaves no record. The callbacks capture this, so the
    // object must stay where it was built.
    FakeKdeConnect(const std::string& address, bool knowsShareText)
        : service_(address, {"org.kde.kdeconnect"},
                   {{"/modules/kdeconnect", "<node><interface name='org.kde.kdeconnect.daemon'>"
                                            "<method name='devices'><arg type='b' direction='in'/>"
                                            "<arg type='b' direction='in'/><arg type='as' direction='out'/></method>"
                                            "</interface></node>"},
                    {devicePath, "<node><interface name='org.kde.kdeconnect.device'>"
                                 "<property name='name' type='s' access='read'/></interface></node>"},
                    {std::string(devicePath) + "/share",
                     std::string("<node><interface name='org.kde.kdeconnect.device.share'>"
                                 "<method name='shareUrl'><arg type='s' direction='in'/></method>") +
                         (knowsShareText ? "<method name='shareText'><arg type='s' direction='in'/></method>" : "") +
                         "</interface></node>"}},
                   [this](const FakeBusService::Call& call) { answer(call); },
                   [](const std::string&, const std::string& property) -> GVariant* {
                       return property == "name" ? g_variant_new_string("Pixel 8") : nullptr;
                   })
    {
    }

    bool started() const { return service_.started(); }
    std::vector<Received> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    // Records a share before replying to it, so a sender that has its reply can count on
    // received() holding the call.
    void answer(const FakeBusService::Call& call)
    {
        if (call.method == "devices") {
            gboolean reachable = FALSE;
            gboolean paired = FALSE;
            g_variant_get(call.parameters, "(bb)", &reachable, &paired);
            const char* ids[] = {"a1b2c3", nullptr};
            // The array ends at the null pointer: ids lists the one phone, ids + 1 starts at the
            // end and lists none. The phone therefore shows up only for a caller that asks for
            // both reachable and paired devices.
            g_dbus_method_invocation_return_value(
                call.invocation, g_variant_new("(^as)", reachable && paired ? ids : ids + 1));
            // Listing devices is not recorded, so the tests' counts cover shares alone.
            return;
        }
        const gchar* argument = nullptr;
        // "&s" borrows the string from the call's parameters, so it is not freed here and is
        // copied into the record. Both share methods take exactly one string, which this format
        // relies on.
        g_variant_get(call.parameters, "(&s)", &argument);
        Received record{call.method, argument, {}, 0, 0};
        const std::string url = argument;
        if (url.starts_with("file://")) {
            const fs::path file = url.substr(7);
            // Read before the reply goes out, so the record does not depend on how long the sender
            // keeps the file.
            std::ifstream in(file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            record.contents = bytes.str();
            record.fileMode = modeOf(file);
            record.folderMode = modeOf(file.parent_path());
        }
        {
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(record));
        }
        // A null value replies with an empty tuple, as the share methods declare no output.
        g_dbus_method_invocation_return_value(call.invocation, nullptr);
    }

    mutable std::mutex mutex_;
    std::vector<Received> received_;
    // Declared last: the mutex and the list exist before a call can arrive, and outlive the
    // service when the fake is destroyed.
    FakeBusService service_;
};

class KdeConnectSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().empty());
        // Makes only the parent. The share folder below it is left to the code under test, whose
        // 0700 mode a test checks.
        fs::create_directories(home.root() / "runtime");
    }

    // The answer a call gives on the main queue, waiting for it there.
    template <typename T>
    T answer(const std::function<void(std::function<void(T)>)>& call)
    {
        // The callback writes to this local by reference, so it must not run after answer() has
        // returned.
        std::optional<T> answered;
        call([&](T value) {
            answered = std::move(value);
            threads.stopMainLoop();
        });
        // A call may answer before it returns. The loop is then skipped, because the stop request
        // has already been spent and no second one would come to end it.
        if (!answered)
            threads.runMainLoop();
        return answered.value_or(T{});
    }

    PrivateSessionBus bus;
    platform::testing::TemporaryHome home;
    // PhoneShareFiles gets this scheduler, which no test drives, while the bus answers arrive
    // through the main loop of threads.
    platform::VirtualScheduler scheduler;
    platform::ThreadScheduler threads;
    // Built from scheduler and home, so it has to be declared after both.
    PhoneShareFiles files{scheduler, home.root() / "runtime" / "share"};
};

TEST_F(KdeConnectSharingTest, sendsAnImageAsAPrivateFileAndATextAsText)
{
    FakeKdeConnect daemon(bus.address(), true);
    ASSERT_TRUE(daemon.started());
    platform::KdeConnectPhoneShare share(threads, bus.address());
    PhoneSharing sharing(share, files);
    // The id comes from the "devices" reply and the name from the device's "name" property, so a
    // match shows that both were read.
    EXPECT_EQ(answer<std::vector<platform::PhoneDevice>>([&](auto done) { sharing.phones(done); }),
              (std::vector<platform::PhoneDevice>{{"a1b2c3", "Pixel 8"}}));

    auto png = std::make_shared<const std::string>("png bytes");
    EXPECT_TRUE(answer<bool>([&](auto done) {
        // Two results are checked: the return value inside the lambda, and the outcome passed to
        // done, which answer() hands back.
        ASSERT_TRUE(
            sharing.sendImage("a1b2c3", ClipboardItem{"i", ClipboardImage{png, "image/png", 1, 1}, false, {}, png}, done));
    }));
    EXPECT_TRUE(answer<bool>([&](auto done) { ASSERT_TRUE(sharing.sendText("a1b2c3", "a secret note", done)); }));
    const auto received = daemon.received();
    // The second send starts only after the first was answered, so the order of the records is
    // fixed.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "shareUrl");
    EXPECT_TRUE(received[0].argument.starts_with("file://" + files.folder().string() + "/clip-"));
    EXPECT_TRUE(received[0].argument.ends_with(".png"));
    EXPECT_EQ(received[0].contents, "png bytes");
    EXPECT_EQ(received[0].fileMode, 0600);
    EXPECT_EQ(received[0].folderMode, 0700);
    EXPECT_EQ(received[1].method, "shareText");
    EXPECT_EQ(received[1].argument, "a secret note");
}

TEST_F(KdeConnectSharingTest, aDaemonWithoutTextSharingGetsTheTextFile)
{
    FakeKdeConnect daemon(bus.address(), false);
    ASSERT_TRUE(daemon.started());
    platform::KdeConnectPhoneShare share(threads, bus.address());
    PhoneSharing sharing(share, files);
    EXPECT_TRUE(answer<bool>([&](auto done) { ASSERT_TRUE(sharing.sendText("a1b2c3", "a secret note", done)); }));
    const auto received = daemon.received();
    // One record means the text went out once, as a file, with no shareText call recorded beside
    // it.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "shareUrl");
    EXPECT_TRUE(received[0].argument.ends_with(".txt"));
    EXPECT_EQ(received[0].contents, "a secret note");
    EXPECT_EQ(received[0].fileMode, 0600);
}

TEST_F(KdeConnectSharingTest, withoutTheDaemonThereIsNoPhone)
{
    // No fake is started here, so nothing in the test owns the daemon's bus name. Both calls must
    // still answer, or the loop in answer() would not end.
    platform::KdeConnectPhoneShare share(threads, bus.address());
    EXPECT_TRUE(answer<std::vector<platform::PhoneDevice>>([&](auto done) { share.reachablePhones(done); }).empty());
    EXPECT_FALSE(answer<bool>([&](auto done) { share.shareFile("a1b2c3", "/nonexistent", done); }));
}

TEST_F(KdeConnectSharingTest, aDaemonThatHangsNeverHoldsTheCaller)
{
    // Calls the hung daemon never answered, answered at the end.
    struct Unanswered {
        std::mutex mutex;
        std::vector<GDBusMethodInvocation*> calls;
        // Replying also releases each invocation, which the handler below kept without answering.
        // This object is declared before the service, so its list outlives the handler that fills
        // it.
        ~Unanswered()
        {
            for (GDBusMethodInvocation* call : calls)
                g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.Failed", "gone");
        }
    } unanswered;
    FakeBusService hung(bus.address(), {"org.kde.kdeconnect"},
                        {{"/modules/kdeconnect", "<node><interface name='org.kde.kdeconnect.daemon'>"
                                                 "<method name='devices'><arg type='b' direction='in'/>"
                                                 "<arg type='b' direction='in'/><arg type='as' direction='out'/>"
                                                 "</method></interface></node>"}},
                        [&unanswered](const FakeBusService::Call& call) {
                            std::lock_guard lock(unanswered.mutex);
                            // Keeping the invocation without a reply leaves the caller's request
                            // pending, which is the hang being tested.
                            unanswered.calls.push_back(call.invocation);
                        });
    ASSERT_TRUE(hung.started());
    platform::KdeConnectPhoneShare share(threads, bus.address());

    bool returned = false;
    bool answeredInside = false;
    const auto phones = answer<std::vector<platform::PhoneDevice>>([&](auto done) {
        share.reachablePhones([&, done](std::vector<platform::PhoneDevice> found) {
            // Tells an answer given inside the call from a later one: inside, returned is still
            // false and this becomes true; from the main loop, returned is already true and this
            // stays false.
            answeredInside = !returned;
            done(std::move(found));
        });
        returned = true;
    });
    EXPECT_FALSE(answeredInside);
    // Reaching this line already shows that the caller gave up by itself, since only its callback
    // stops the loop and the fake replies no earlier than the end of the test.
    EXPECT_TRUE(phones.empty()) << "the call gives up on a daemon that does not answer";
}

} // namespace
} // namespace tervalin::app
