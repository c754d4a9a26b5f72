// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard history on a real X server, with GNOME Keyring as the
// Secret Service on the session's bus: copies made by real programs through
// the CLIPBOARD selection are recorded, concealed copies and the PRIMARY
// selection never are, the file is sealed under the keyring's key, a new
// process reads it back, and a locked keyring is never given a second key.
#include "Support/ClipboardWorld.h"

#include "Platform/Crypto/AesGcm.h"
#include "Platform/UI/QtImageCoding.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervalin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* keyService = "com.caldremon.tervalin.clipboard-history";
constexpr const char* keyAccount = "aes-key";

// The whole file; empty when there is none.
std::string readFile(const fs::path& file) { return app::testing::ClipboardWorld::read(file); }

std::vector<std::string> lines(const fs::path& file)
{
    std::vector<std::string> all;
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line))
        all.push_back(line);
    return all;
}

// Each time a file of this name in the folder is written or put in place
// by a rename, as the kernel tells it, from the watch's start on.
class FileWrites {
public:
    FileWrites(const fs::path& folder, std::string name)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name))
    {
        watching_ = descriptor_ >= 0 && ::inotify_add_watch(descriptor_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
    }
    ~FileWrites()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool watching() const { return watching_; }
    // How many so far.
    std::size_t count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(descriptor_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    int descriptor_;
    std::string name_;
    bool watching_ = false;
    std::size_t count_ = 0;
};

// One run of the history program against the session, its files in the
// test's own home.
class StoreRun {
public:
    StoreRun(X11Session& session, const std::string& name, std::vector<std::string> arguments = {})
        : session_(session), log_(session.directory() / (name + ".log"))
    {
        const fs::path home = session.directory() / "home";
        fs::create_directories(home);
        arguments.insert(arguments.begin(), CLIPBOARD_STORE_PROCESS_PATH);
        process_ = &session.startClient(std::move(arguments),
                                        {{"HOME", home.string()},
                                         {"XDG_DATA_HOME", (home / "data").string()},
                                         {"XDG_CONFIG_HOME", (home / "config").string()},
                                         {"QT_QPA_PLATFORM", "xcb"}},
                                        name);
        EXPECT_TRUE(eventually([&] { return has("started"); }, 30s)) << session.logs();
    }

    bool has(const std::string& line) const
    {
        const auto all = lines(log_);
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool logMentions(const std::string& text) const { return readFile(log_).find(text) != std::string::npos; }
    // The last list of items it reported; empty when none yet.
    std::string items() const
    {
        std::string last;
        for (const auto& line : lines(log_)) {
            if (line.starts_with("items "))
                last = line.substr(6);
        }
        return last;
    }
    bool waitForItems(const std::string& expected) const
    {
        const bool seen = eventually([&] { return items() == expected; }, 30s);
        EXPECT_TRUE(seen) << "items: " << items() << "\n" << session_.logs();
        return seen;
    }
    std::size_t count(const std::string& prefix) const
    {
        const auto all = lines(log_);
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
    }
    // Waits until it has looked at the clipboard `n` more times.
    void waitForPolls(std::size_t n) const
    {
        const std::size_t from = count("tick ");
        EXPECT_TRUE(eventually([&] { return count("tick ") >= from + n; }, 30s));
    }
    void stop() { process_->terminate(); }
    // A stop signal, as a logout sends; the process then ends in its own time.
    void askToStop() const { ::kill(process_->pid(), SIGTERM); }
    // Whether it ended by itself within `limit`.
    bool ends(std::chrono::milliseconds limit) const
    {
        return eventually([&] { return !process_->isRunning(); }, limit);
    }
    // Whether it ended by itself, with success, within `limit`.
    bool endsWell(std::chrono::milliseconds limit) const
    {
        if (!ends(limit))
            return false;
        const auto status = process_->status();
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

private:
    X11Session& session_;
    fs::path log_;
    SessionProcess* process_ = nullptr;
};

class ClipboardHistoryEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        if (auto reason = PrivateSecretService::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options;
        options.secretService = true;
        session = std::make_unique<X11Session>(options);
    }

    fs::path encryptedFile() const { return session->directory() / "home/data/tervalin/clipboard-history.enc"; }

    // Copies `bytes` into a selection through xclip, which serves it while it
    // owns the selection.
    void xclip(const std::string& selection, const std::string& type, const std::string& bytes)
    {
        const fs::path file = session->directory() / ("copy-" + std::to_string(++copies) + ".bin");
        std::ofstream(file, std::ios::binary) << bytes;
        std::vector<std::string> argv{"xclip", "-quiet", "-selection", selection};
        if (!type.empty())
            argv.insert(argv.end(), {"-t", type});
        argv.insert(argv.end(), {"-i", file.string()});
        session->startClient(argv, {}, "xclip-" + std::to_string(copies));
    }

    xcb_window_t selectionOwner(xcb_atom_t selection) const
    {
        xcb_connection_t* c = session->connection()->get();
        auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
        free(reply);
        return owner;
    }

    // What `secret-tool lookup` prints for the history's key; nothing when it
    // finds no item.
    std::optional<std::string> keyringKey()
    {
        const std::string name = "secret-tool-" + std::to_string(++lookups);
        auto& tool = session->startClient({"secret-tool", "lookup", "service", keyService, "account", keyAccount}, {},
                                          name);
        EXPECT_TRUE(eventually([&] { return !tool.isRunning(); }, 30s));
        const auto status = tool.status();
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return std::nullopt;
        return readFile(session->directory() / (name + ".log"));
    }

    // The history file opened with the key the keyring holds.
    std::optional<std::string> openedHistory()
    {
        const auto key = keyringKey();
        if (!key)
            return std::nullopt;
        return platform::aesGcm::open(platform::SecretBytes(*key), readFile(encryptedFile()));
    }

    bool waitForSavedText(const std::string& text)
    {
        const bool saved = eventually(
            [&] {
                const auto json = openedHistory();
                return json && json->find(text) != std::string::npos;
            },
            30s);
        EXPECT_TRUE(saved) << session->logs();
        return saved;
    }

    std::unique_ptr<X11Session> session;
    int copies = 0;
    int lookups = 0;
};

std::string testPng()
{
    platform::CapturedImage image;
    image.width = 64;
    image.height = 48;
    image.pixels.assign(64 * 48, 0xff2080c0u);
    return platform::QtImageCoding().pngData(image).value();
}

TEST_F(ClipboardHistoryEndToEndTest, RecordsCopiesOfOtherProgramsAndANewProcessReadsThemBack)
{
    StoreRun first(*session, "store-1");
    xclip("clipboard", "", "Hello from xclip\n");
    first.waitForItems(R"([{"pinned":false,"text":"Hello from xclip\n"}])");
    xclip("clipboard", "image/png", testPng());
    first.waitForItems(R"([{"image":"64x48","pinned":false},{"pinned":false,"text":"Hello from xclip\n"}])");

    // A password manager's concealed copy is looked at and passed over.
    session->startClient({CLIPBOARD_OWNER_PATH, "hunter2", "secret"}, {}, "owner");
    EXPECT_TRUE(eventually([&] { return first.logMentions("x-kde-passwordManagerHint"); }, 30s)) << session->logs();

    // The PRIMARY selection moves nothing: no look at the contents follows.
    const std::size_t looks = first.count("types");
    xclip("primary", "", "from primary");
    EXPECT_TRUE(eventually([&] { return selectionOwner(XCB_ATOM_PRIMARY) != XCB_NONE; }, 30s));
    first.waitForPolls(3);
    EXPECT_EQ(first.count("types"), looks);

    xclip("clipboard", "", "sentinel");
    first.waitForItems(R"([{"pinned":false,"text":"sentinel"},{"image":"64x48","pinned":false},)"
                       R"({"pinned":false,"text":"Hello from xclip\n"}])");
    ASSERT_TRUE(waitForSavedText("sentinel"));
    const auto key = keyringKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    EXPECT_EQ(session->secretService().itemCount({{"service", keyService}, {"account", keyAccount}}), 1u);
    const std::string recorded = first.items();
    first.stop();

    StoreRun second(*session, "store-2");
    second.waitForItems(recorded);
}

TEST_F(ClipboardHistoryEndToEndTest, ALockedKeyringIsNeverGivenASecondKeyAndIsReadOnceUnlocked)
{
    {
        StoreRun earlier(*session, "store-1");
        xclip("clipboard", "", "before the lock");
        earlier.waitForItems(R"([{"pinned":false,"text":"before the lock"}])");
        ASSERT_TRUE(waitForSavedText("before the lock"));
        earlier.stop();
    }
    const std::string sealed = readFile(encryptedFile());
    FileWrites writes(encryptedFile().parent_path(), encryptedFile().filename());
    ASSERT_TRUE(writes.watching());
    session->secretService().lockDefaultCollection();

    // The keyring asks for its password; the user dismisses the prompt.
    StoreRun locked(*session, "store-2");
    bool dismissed = false;
    EXPECT_TRUE(eventually(
        [&] {
            if (locked.logMentions("keyring is locked"))
                return true;
            if (!dismissed && session->waitForActiveClass("Gcr-prompter", 50ms)) {
                session->input().tap(XKB_KEY_Escape);
                dismissed = true;
            }
            return false;
        },
        30s))
        << session->logs();

    EXPECT_TRUE(dismissed) << "no unlock prompt was shown";
    xclip("clipboard", "", "one");
    locked.waitForItems(R"([{"pinned":false,"text":"one"}])");
    xclip("clipboard", "", "two");
    locked.waitForItems(R"([{"pinned":false,"text":"two"},{"pinned":false,"text":"one"}])");
    // Past the save that would have followed.
    locked.waitForPolls(4);
    EXPECT_EQ(readFile(encryptedFile()), sealed);
    EXPECT_EQ(session->secretService().itemCount({{"service", keyService}, {"account", keyAccount}}), 1u);

    session->secretService().unlockDefaultCollection();
    locked.waitForItems(R"([{"pinned":false,"text":"two"},{"pinned":false,"text":"one"},)"
                        R"({"pinned":false,"text":"before the lock"}])");
    EXPECT_TRUE(waitForSavedText("\"two\""));
    // The history's writes go one after another: the one that put "two" in
    // the file came after any made while the keyring was locked.
    EXPECT_EQ(writes.count(), 1u) << "the history was written while the keyring was locked";
    EXPECT_EQ(session->secretService().itemCount({{"service", keyService}, {"account", keyAccount}}), 1u);
}

// The history loads off the main thread; here its file is slow to read. A
// copy made before the load finished, then a logout's stop signal: the end
// waits for the load and saves the copy with the loaded history, so the
// next start finds both.
TEST_F(ClipboardHistoryEndToEndTest, ACopyMadeWhileTheHistoryLoadsIsThereAfterAStopSignalAndTheNextStart)
{
    {
        StoreRun earlier(*session, "store-1");
        xclip("clipboard", "", "before");
        earlier.waitForItems(R"([{"pinned":false,"text":"before"}])");
        ASSERT_TRUE(waitForSavedText("before"));
        earlier.stop();
    }

    const fs::path gate = session->directory() / "load-gate";
    StoreRun slow(*session, "store-2", {"--load-gate", gate.string()});
    xclip("clipboard", "", "early");
    slow.waitForItems(R"([{"pinned":false,"text":"early"}])");
    slow.askToStop();
    ASSERT_TRUE(eventually([&] { return slow.has("stopping"); }, 30s)) << session->logs();
    // The file comes off the disk only now.
    std::ofstream(gate).flush();
    EXPECT_TRUE(slow.endsWell(60s)) << session->logs();

    StoreRun next(*session, "store-3");
    next.waitForItems(R"([{"pinned":false,"text":"early"},{"pinned":false,"text":"before"}])");
}

// The display goes away while a copy waits to be saved (the history's file
// is slow to read, so nothing can be written before, and comes off the disk
// only as the program's ending begins) and a window's work waits on the main
// queue, one that runs the toolkit's events and so would meet the lost
// display again: the program saves the copy before it ends, the window's
// work never cutting the saving short.
TEST_F(ClipboardHistoryEndToEndTest, ACopyIsSavedWhenTheDisplayGoesAwayWhileAWindowsWorkWaitsToRun)
{
    {
        StoreRun earlier(*session, "store-1");
        xclip("clipboard", "", "before");
        earlier.waitForItems(R"([{"pinned":false,"text":"before"}])");
        ASSERT_TRUE(waitForSavedText("before"));
        earlier.stop();
    }

    const fs::path gate = session->directory() / "load-gate";
    StoreRun lost(*session, "store-2",
                  {"--load-gate", gate.string(), "--display-loss", "--window-work-at-the-loss",
                   "--gate-opens-at-the-loss"});
    xclip("clipboard", "", "at the loss");
    lost.waitForItems(R"([{"pinned":false,"text":"at the loss"}])");
    session->endServer();
    // Judged once it has ended: it says so when every part has saved.
    ASSERT_TRUE(lost.ends(30s)) << session->logs();
    EXPECT_TRUE(lost.logMentions("lost the X display")) << session->logs();
    EXPECT_TRUE(lost.logMentions("Saved what the lost display left unsaved; ending")) << session->logs();
    const auto history = openedHistory();
    ASSERT_TRUE(history.has_value()) << session->logs();
    EXPECT_NE(history->find("at the loss"), std::string::npos) << *history;
}

} // namespace
} // namespace tervalin::testing
