// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/FileManagerReveal.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "tests/Support/FakeBusService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A file manager on the test's bus: it owns the FileManager1 name and
// records each call with its URIs.
class FakeFileManager {
public:
    // The defaulted equality lets a test compare the whole record at once, so both the order of
    // the calls and the order of the URIs within a call count.
    struct Call {
        std::string method;
        std::vector<std::string> uris;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // Both methods take an array of URI strings and one further string, and neither returns
    // anything. The handler captures this, so the object has to stay where it was built for as
    // long as the service can deliver calls.
    explicit FakeFileManager(const std::string& address)
        : service_(address, {"org.freedesktop.FileManager1"},
                   {{"/org/freedesktop/FileManager1",
                     "<node><interface name='org.freedesktop.FileManager1'>"
                     "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
                     "<method name='ShowFolders'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
                     "</interface></node>"}},
                   [this](const testing::FakeBusService::Call& call) { record(call); })
    {
    }

    bool started() const { return service_.started(); }
    // Returns a copy made under the lock, so a comparison in the test never reads the vector while
    // record() is adding to it.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(const testing::FakeBusService::Call& busCall)
    {
        Call call{busCall.method, {}};
        // The child is a new reference, and the array from g_variant_get_strv() is only a
        // container whose strings still belong to that variant. The URIs are therefore copied
        // first, then the array alone is freed, and the variant is released last.
        GVariant* uris = g_variant_get_child_value(busCall.parameters, 0);
        gsize count = 0;
        const gchar** strings = g_variant_get_strv(uris, &count);
        for (gsize i = 0; i < count; ++i)
            call.uris.emplace_back(strings[i]);
        g_free(strings);
        g_variant_unref(uris);
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        // The reply goes out after the call is stored, so a caller that has its answer is sure to
        // find the call in calls(). A null value stands for the empty result of a method without
        // return values.
        g_dbus_method_invocation_return_value(busCall.invocation, nullptr);
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    // Declared last, so it is built after the mutex and the vector its handler uses, and destroyed
    // before them.
    testing::FakeBusService service_;
};

class FileManagerRevealTest : public ::testing::Test {
protected:
    FileManagerRevealTest()
    {
        // mkdtemp() replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tervalin-reveal-XXXXXX";
        home_ = ::mkdtemp(pattern);
        // The spaces in both names make the tests cover escaping: they must arrive as %20 in every
        // URI.
        std::filesystem::create_directory(home_ / "Two Words");
        std::ofstream(home_ / "Two Words" / "run me.sh") << "#!/bin/sh\n";
        // An executable script is an item that must not be opened when only its folder is meant to
        // be shown.
        std::filesystem::permissions(home_ / "Two Words" / "run me.sh", std::filesystem::perms::owner_all);
    }
    ~FileManagerRevealTest() override { std::filesystem::remove_all(home_); }

    // The opener given here launches nothing: it notes the URI, leaves the error string alone and
    // reports success. What opened() holds is therefore what the facility would have handed to the
    // desktop.
    FileManagerReveal reveal()
    {
        return FileManagerReveal(work_, {bus_.address()}, [this](const std::string& uri, std::string&) {
            std::lock_guard lock(mutex_);
            opened_.push_back(uri);
            return true;
        });
    }

    // Turns the asynchronous answer into a return value: the request receives a completion that
    // fills the promise, and the test's thread waits on the future. The completion may come only
    // once, since a second set_value() would throw.
    DesktopOpenResult await(const std::function<void(FileReveal::Completion)>& request)
    {
        std::promise<DesktopOpenResult> answer;
        request([&](const DesktopOpenResult& result) { answer.set_value(result); });
        // Taking the future after the request is fine, because an answer that came in between is
        // kept in the state the two share.
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    std::vector<std::string> opened()
    {
        std::lock_guard lock(mutex_);
        return opened_;
    }

    std::string uriOf(const std::filesystem::path& path) { return "file://" + path.string(); }

    testing::PrivateSessionBus bus_;
    const std::shared_ptr<Queue> work_ = std::make_shared<SerialQueueThread>("reveal-work");
    const std::shared_ptr<Queue> replies_ = std::make_shared<SerialQueueThread>("reveal-replies");
    std::filesystem::path home_;
    std::mutex mutex_;
    std::vector<std::string> opened_;
};

TEST_F(FileManagerRevealTest, AskTheFileManagerOnTheBusToShowTheItemOrFolder)
{
    ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon could not be started";
    FakeFileManager fileManager(bus_.address());
    // The name has to be owned before anything is asked, since without a file manager the request
    // takes the fallback of the next test and no call would be recorded.
    ASSERT_TRUE(fileManager.started());
    auto facility = reveal();
    const auto script = home_ / "Two Words" / "run me.sh";

    EXPECT_TRUE(await([&](auto done) { facility.revealFile(script, replies_, done); }).opened);
    EXPECT_TRUE(await([&](auto done) { facility.openFolder(home_ / "Two Words", replies_, done); }).opened);
    // Written out by hand, so the expected escaping does not depend on the code being tested.
    const std::string folderURI = "file://" + home_.string() + "/Two%20Words";
    EXPECT_EQ(fileManager.calls(), (std::vector<FakeFileManager::Call>{{"ShowItems", {folderURI + "/run%20me.sh"}},
                                                                      {"ShowFolders", {folderURI}}}));
    // A request the file manager accepted must not also go through the opener.
    EXPECT_TRUE(opened().empty());
}

// Revealing the script falls back to opening its parent folder. Passing the script itself to
// openFolder() is refused, because it exists but is no folder. The single URI at the end proves
// both: one folder opened, and nothing from the refused request.
TEST_F(FileManagerRevealTest, WithoutAFileManagerOnlyTheFolderIsOpenedNeverTheItem)
{
    ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon could not be started";
    ScopedLogCapture quiet;
    auto facility = reveal();
    const auto script = home_ / "Two Words" / "run me.sh";

    EXPECT_TRUE(await([&](auto done) { facility.revealFile(script, replies_, done); }).opened);
    const DesktopOpenResult notAFolder = await([&](auto done) { facility.openFolder(script, replies_, done); });
    EXPECT_FALSE(notAFolder.opened);
    EXPECT_EQ(notAFolder.failure, "No folder exists at " + script.string() + ".");
    EXPECT_EQ(opened(), (std::vector<std::string>{"file://" + home_.string() + "/Two%20Words"}));
}

TEST_F(FileManagerRevealTest, AnItemWhoseFolderIsGoneIsReportedAndNothingOpens)
{
    ScopedLogCapture quiet;
    // No bus at all: the fallback alone answers.
    FileManagerReveal facility(work_, {"unix:path=/nonexistent/tervalin-test/bus"},
                               [this](const std::string& uri, std::string&) {
                                   std::lock_guard lock(mutex_);
                                   opened_.push_back(uri);
                                   return true;
                               });
    // Only home_ exists, neither "gone" nor the file in it. The failure has to name the missing
    // parent folder, not the file, and the fallback must not climb to home_ and open that instead.
    const auto missing = home_ / "gone" / "file.txt";
    const DesktopOpenResult result = await([&](auto done) { facility.revealFile(missing, replies_, done); });
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.failure, "No folder exists at " + (home_ / "gone").string() + ".");
    EXPECT_TRUE(opened().empty());
}

} // namespace
} // namespace platform
