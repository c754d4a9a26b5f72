// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"
#include "GrabWords.h"
#include "tests/Support/TestMain/RegisteredWaits.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"
#include "Platform/WindowManagerKeys/x11/X11WindowManagerKeys.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include <xcb/xcbext.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::WaitSite;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

// openbox on a real X server, reading a copy of the configuration it
// installs as the system's, which binds Alt+Tab to its own window cycling.
// The real file manager with the user's configuration folder where the test
// says.
class ConfigurationIn final : public LinuxFileManager {
public:
    explicit ConfigurationIn(fs::path folder) : folder_(std::move(folder)) {}
    fs::path configDirectory() const override { return folder_; }

private:
    fs::path folder_;
};

// Every chord the keybinds of an openbox configuration name.
KeyChordSet chordsOf(const fs::path& file)
{
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    const std::string content = text.str();
    const std::regex key("<keybind key=\"([^\"]+)\"");
    KeyChordSet chords;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), key); it != std::sregex_iterator(); ++it) {
        if (const auto chord = parseOpenboxKey((*it)[1].str()))
            chords.add(chord->keyCode, chord->flags);
    }
    return chords;
}

// A probe as the input agent makes one: it waits until openbox is quiet.
X11KeyChordProbe probeOn(const std::shared_ptr<X11Connection>& connection)
{
    return X11KeyChordProbe(connection->displayName(), std::make_shared<X11OpenboxReads>(connection));
}

// The chords of `expected` that `held` lacks, as key code and flags.
std::string missing(const KeyChordSet& expected, const std::optional<KeyChordSet>& held)
{
    if (!held)
        return "the probe could not tell";
    std::string text;
    forEachChord(expected, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!held->contains(keyCode, flags))
            text += " " + std::to_string(keyCode) + "/" + std::to_string(flags);
    });
    return text.empty() ? "none" : text;
}

class X11WindowManagerKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        char pattern[] = "/tmp/tervalin-wm-keys-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        fs::create_directories(rcFile().parent_path());
        fs::copy_file("/etc/xdg/openbox/rc.xml", rcFile());
        X11SessionOptions options;
        options.windowManagerConfig = rcFile();
        session_ = std::make_unique<X11Session>(options);
    }
    void TearDown() override
    {
        session_.reset();
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    // In the user's configuration folder, where a file openbox names is the
    // user's to change.
    fs::path rcFile() const { return directory_ / "openbox" / "rc.xml"; }
    std::shared_ptr<FileManager> files() const { return std::make_shared<ConfigurationIn>(directory_); }

    fs::path directory_;
    std::unique_ptr<X11Session> session_;
};

TEST_F(X11WindowManagerKeysTest, OpenboxLetsGoOfAChordSetAsideAndHoldsItAgainOnceItIsPutBack)
{
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe = probeOn(session_->connection());
    ASSERT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << "openbox holds Alt+Tab";

    X11WindowManagerKeys keys(session_->connection(), {{}, {}, files()});
    EXPECT_EQ(keys.windowManagerName(), "Openbox");
    const auto found = keys.settingsBinding(altTab);
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_EQ(found.value().size(), 1u);
    const WindowManagerKeySetting setting = found.value().front();
    EXPECT_EQ(setting.place, "openbox:" + rcFile().string() + "#A-Tab");

    ASSERT_TRUE(keys.setValue(setting.place, setting.withoutChords).ok());
    // Openbox lets go of every key when it starts reading its configuration
    // again and grabs the remaining ones at the end: Alt+F4 held again says
    // it has finished.
    KeyChordSet altF4;
    altF4.add(118, InputEventFlags::alternate);
    EXPECT_TRUE(eventually(
        [&] { return probe.heldElsewhere(altTab) == KeyChordSet{} && probe.heldElsewhere(altF4) == altF4; }))
        << "openbox read its configuration again\n" << session_->logs();

    ASSERT_TRUE(keys.setValue(setting.place, setting.value).ok());
    EXPECT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << session_->logs();
}

// Windows mode switched on and off again within a moment, or on just before
// a quit, while another program takes Alt+Tab for a moment, as anything that
// asks the display who holds a chord does for a round trip: openbox,
// reading its file meanwhile, cannot take the chord back then and never
// tries again by itself.
TEST_F(X11WindowManagerKeysTest, TwoChangesAMomentApartEndWithOpenboxHoldingWhatItsFileSays)
{
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe = probeOn(session_->connection());
    ASSERT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << "openbox holds Alt+Tab";
    X11WindowManagerKeys keys(session_->connection(), {{}, {}, files()});
    const auto found = keys.settingsBinding(altTab);
    ASSERT_TRUE(found.ok() && found.value().size() == 1u);
    const WindowManagerKeySetting setting = found.value().front();

    // The other program takes Alt+Tab the moment openbox lets go of it, says
    // so, and holds it until the second change has looked at it, and found
    // it taken, more than once: that change is under way while the chord is
    // another program's, however long each step takes on this machine.
    const auto other = X11Connection::open(session_->display());
    const auto tab = X11Keymap::load(other->get())->keycode(48);
    ASSERT_TRUE(tab.has_value());
    // Each look at who holds a chord first asks openbox, on the root window,
    // for a window's frame (X11OpenboxReads), and tries the grabs once it
    // has answered: the next question comes after the last look's grabs.
    const xcb_atom_t question = other->atoms().get("_NET_REQUEST_FRAME_EXTENTS");
    other->selectEvents(other->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    other->sync();
    const auto questionsAsked = [&] {
        int asked = 0;
        while (const auto event = x11Reply(xcb_poll_for_event(other->get()))) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
            asked += (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && message.type == question ? 1 : 0;
        }
        return asked;
    };
    std::promise<void> taken;
    auto holder = std::async(std::launch::async, [&] {
        xcb_connection_t* c = other->get();
        const auto giveUp = std::chrono::steady_clock::now() + X11Session::startLimit;
        bool held = false;
        while (!held && std::chrono::steady_clock::now() < giveUp) {
            xcb_generic_error_t* refused = xcb_request_check(
                c, xcb_grab_key_checked(c, 0, other->root(), XCB_MOD_MASK_1, *tab, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC));
            held = refused == nullptr;
            std::free(refused);
            if (!held)
                std::this_thread::sleep_for(1ms);
        }
        if (!held)
            return false;
        taken.set_value();
        // The second change has written the file once it binds Alt+Tab
        // again: every look of the first one was over before.
        const bool written = eventually([&] {
            std::stringstream file;
            file << std::ifstream(rcFile()).rdbuf();
            return file.str().find("\"A-Tab\"") != std::string::npos;
        });
        other->sync();
        questionsAsked();
        // Four questions: the change's look at the file's other chords, and
        // three at Alt+Tab, of which the first two found it taken. A change
        // that had openbox read at once would ask three (that first look,
        // the reading's end, a look after it) and find Alt+Tab taken then.
        int asked = 0;
        const bool looked = written && eventually([&] { return (asked += questionsAsked()) >= 4; });
        xcb_ungrab_key(c, *tab, other->root(), XCB_MOD_MASK_1);
        return other->sync() && looked;
    });

    auto aside = std::async(std::launch::async, [&] { return keys.setValue(setting.place, setting.withoutChords); });
    // The second change while the other program holds the chord that the
    // first one set aside.
    ASSERT_TRUE(tervalin::testing::waitForFuture(taken.get_future(), X11Session::startLimit,
                                                 "the other program taking Alt+Tab"))
        << "the other program never took Alt+Tab\n" << session_->logs();
    const auto back = keys.setValue(setting.place, setting.value);
    ASSERT_TRUE(aside.get().ok());
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(holder.get()) << "the other program held Alt+Tab from the first change until the second had "
                                 "found it taken twice; a change that had openbox read meanwhile looks fewer times";

    std::stringstream file;
    file << std::ifstream(rcFile()).rdbuf();
    EXPECT_NE(file.str().find("\"A-Tab\""), std::string::npos) << "the file binds Alt+Tab again";
    EXPECT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << session_->logs();
}

// Another program that asks the display over and over who holds each of
// `chords`, as the input agent does for the chords taken from us and as a
// test waits for openbox, from its first look on until it is told to stop.
class Looker {
public:
    Looker(const std::string& display, KeyChordSet chords)
    {
        std::promise<void> looking;
        auto first = looking.get_future();
        looks_ = std::async(std::launch::async, [this, connection = X11Connection::open(display), chords,
                                                 looking = std::move(looking)]() mutable {
            X11KeyChordProbe probe = probeOn(connection);
            int count = 0;
            while (!done_) {
                probe.heldElsewhere(chords);
                if (++count == 1)
                    looking.set_value();
            }
            return count;
        });
        EXPECT_TRUE(tervalin::testing::waitForFuture(first, X11Session::startLimit, "the looker's first look"));
    }
    ~Looker()
    {
        done_ = true;
        if (looks_.valid())
            looks_.wait();
    }
    // How many looks it made.
    int stop()
    {
        done_ = true;
        return looks_.get();
    }

private:
    std::atomic<bool> done_{false};
    std::future<int> looks_;
};

// A look that grabbed a chord while openbox reads its file would leave
// openbox without it, and openbox never tries again by itself. Both changes
// end with openbox holding every chord it held before but the one set
// aside, and then that one too.
TEST_F(X11WindowManagerKeysTest, LooksAtTheFilesChordsWhileOpenboxReadsItLeaveItHoldingEveryOne)
{
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    const KeyChordSet chords = chordsOf(rcFile());
    X11KeyChordProbe probe = probeOn(session_->connection());
    std::optional<KeyChordSet> before;
    ASSERT_TRUE(eventually([&] {
        before = probe.heldElsewhere(chords);
        return before && before->contains(48, InputEventFlags::alternate)
            && before->contains(118, InputEventFlags::alternate);
    })) << "openbox holds its chords";
    KeyChordSet aside;
    forEachChord(*before, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!altTab.contains(keyCode, flags))
            aside.add(keyCode, flags);
    });
    X11WindowManagerKeys keys(session_->connection(), {{}, {}, files()});
    const auto found = keys.settingsBinding(altTab);
    ASSERT_TRUE(found.ok() && found.value().size() == 1u);
    const WindowManagerKeySetting setting = found.value().front();

    for (const auto& [value, expected] : {std::pair{setting.withoutChords, aside}, std::pair{setting.value, *before}}) {
        Looker looker(session_->display(), chords);
        ASSERT_TRUE(keys.setValue(setting.place, value).ok());
        EXPECT_GT(looker.stop(), 1) << "it looked during the change";
        const auto held = probe.heldElsewhere(chords);
        EXPECT_EQ(held, expected) << "missing:" << missing(expected, held) << "\n" << session_->logs();
    }
}

// openbox says it has read its file once it holds that file's chords: no
// longer Alt+Tab once the file binds it no more, Alt+Tab again once it does,
// Alt+F4 throughout. Another program's grab right then finds so, every
// time.
TEST_F(X11WindowManagerKeysTest, OpenboxSaysItHasReadItsFileOnceItHoldsThatFilesChords)
{
    std::stringstream text;
    text << std::ifstream(rcFile()).rdbuf();
    const std::string withAltTab = text.str();
    const std::string withoutAltTab = std::regex_replace(withAltTab, std::regex("key=\"A-Tab\""), "key=\"W-A-Tab\"");
    ASSERT_NE(withoutAltTab, withAltTab);
    const auto other = X11Connection::open(session_->display());
    xcb_connection_t* c = other->get();
    const auto keymap = X11Keymap::load(c);
    const auto tab = keymap->keycode(48);
    const auto f4 = keymap->keycode(118);
    ASSERT_TRUE(tab && f4);
    const auto heldElsewhere = [&](xcb_keycode_t key) {
        const X11ErrorReply refused =
            x11Check(c, xcb_grab_key_checked(c, 0, other->root(), XCB_MOD_MASK_1, key, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
        if (!refused)
            xcb_ungrab_key(c, key, other->root(), XCB_MOD_MASK_1);
        return refused && refused->error_code == XCB_ACCESS;
    };

    X11OpenboxReads openbox(session_->connection());
    ASSERT_TRUE(openbox.awaitQuiet(X11Session::startLimit));
    for (int reading = 0; reading < 10; ++reading) {
        SCOPED_TRACE(reading);
        const bool bindsAltTab = reading % 2 == 1;
        std::ofstream(rcFile()) << (bindsAltTab ? withAltTab : withoutAltTab);
        ASSERT_TRUE(openbox.ask());
        ASSERT_TRUE(openbox.awaitRead(X11Session::startLimit)) << session_->logs();
        EXPECT_EQ(heldElsewhere(*tab), bindsAltTab);
        EXPECT_TRUE(heldElsewhere(*f4));
    }
}

// Holds a look's thread each time it stands between two writes, until the
// test lets it go on, as a busy machine or a stopped process may hold it.
class StandsBetweenWrites {
public:
    X11KeyChordProbe::TestHooks hooks()
    {
        X11KeyChordProbe::TestHooks hooks;
        hooks.betweenWrites = [this] {
            std::unique_lock lock(mutex_);
            ++stood_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return letGo_ >= stood_; });
        };
        return hooks;
    }
    int stood() const
    {
        std::lock_guard lock(mutex_);
        return stood_;
    }
    // Lets the look go on from its stand `number`, and from every one
    // without.
    void letGo(int number = INT_MAX)
    {
        std::lock_guard lock(mutex_);
        letGo_ = number;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int stood_ = 0;
    int letGo_ = 0;
};

// Whether the server answers a round trip on `connection` within `limit`.
bool answers(X11Connection& connection, std::chrono::milliseconds limit, WaitSite site = {})
{
    xcb_connection_t* c = connection.get();
    const unsigned sequence = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
    const bool came = eventually(
        [&] {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            const bool polled = xcb_poll_for_reply(c, sequence, &reply, &error) != 0;
            std::free(reply);
            std::free(error);
            return polled;
        },
        limit, site);
    if (!came)
        xcb_discard_reply(c, sequence);
    return came;
}

// A look goes out in batches, and its thread may stand still between two
// writes, descheduled on a busy machine or in a process that was stopped:
// the server must go on serving every other program then, not wait for the
// rest of a batch that holds it.
TEST_F(X11WindowManagerKeysTest, AnotherProgramIsAnsweredWhileALookStandsBetweenTwoWrites)
{
    // Generous for a round trip of a few microseconds, and for a look that
    // reaches its first batch once openbox is quiet; finite, since the
    // look stands until the test lets it go on.
    constexpr auto limit = 10s;
    const auto keymap = X11Keymap::load(session_->connection()->get());
    KeyChordSet chords;
    for (std::uint16_t keyCode = 0; keyCode < KeyChordSet::keyCount; ++keyCode) {
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount && keymap->keycode(keyCode);
             ++combination)
            chords.add(keyCode, KeyChordSet::combinationFlags(combination));
        if (chords.size() > X11KeyChordProbe::batchChords * 3 / 2)
            break;
    }
    ASSERT_GT(chords.size(), X11KeyChordProbe::batchChords) << "chords for two batches";
    const int batches = 2;

    StandsBetweenWrites stands;
    X11KeyChordProbe probe(session_->display(), std::make_shared<X11OpenboxReads>(session_->connection()), nullptr,
                           stands.hooks());
    auto look = std::async(std::launch::async, [&] { return probe.heldElsewhere(chords); });
    const struct LetGo {
        StandsBetweenWrites& stands;
        std::future<std::optional<KeyChordSet>>& look;
        ~LetGo()
        {
            stands.letGo();
            if (look.valid())
                look.wait();
        }
    } letGo{stands, look};

    const auto other = X11Connection::open(session_->display());
    for (int stand = 1; stand <= batches; ++stand) {
        SCOPED_TRACE(stand);
        ASSERT_TRUE(eventually([&] { return stands.stood() >= stand; }, limit)) << "the look stood between two writes";
        EXPECT_TRUE(answers(*other, limit)) << "another program's round trip came back while the look stood";
        stands.letGo(stand);
    }
    ASSERT_TRUE(tervalin::testing::waitForFuture(look, limit, "the look's end")) << "the look ended";
    EXPECT_TRUE(look.get().has_value());
    EXPECT_EQ(stands.stood(), batches);
}

// A look holds the keyboard and the pointer still while its grabs come and
// go. Toolkits take a window's word that the pointer left it or that the
// focus went for a real one (a GTK window shows itself inactive and ends an
// edit under way), so no window may hear of the look.
TEST_F(X11WindowManagerKeysTest, NoWindowHearsThatALookTookThePointerOrTheFocus)
{
    const auto client = X11Connection::open(session_->display());
    xcb_connection_t* c = client->get();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t heard = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW
        | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, client->root(), 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &heard);
    xcb_map_window(c, window);
    ASSERT_TRUE(eventually([&] {
        const auto attributes =
            x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    })) << "the window is shown\n" << session_->logs();
    const auto middle =
        x11Reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, client->root(), 150, 100),
                                                 nullptr));
    ASSERT_TRUE(middle);
    session_->input().movePointer(middle->dst_x, middle->dst_y);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    ASSERT_TRUE(eventually([&] {
        const auto focus = x11Reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
        return focus && focus->focus == window && pointer && pointer->same_screen && pointer->child == XCB_NONE
            && pointer->win_x == 150 && pointer->win_y == 100;
    })) << "the window has the focus and the pointer";

    // The words of a grab or of its end, not of the window manager's doings.
    const auto heardOfAGrab = [&] { return tervalin::testing::grabWordsHeard(c); };
    ASSERT_TRUE(client->sync());
    heardOfAGrab();

    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe = probeOn(session_->connection());
    ASSERT_TRUE(probe.heldElsewhere(altTab).has_value());
    // Everything the server sent the window before this answer is in.
    ASSERT_TRUE(client->sync());
    EXPECT_EQ(heardOfAGrab(), "");
}

TEST_F(X11WindowManagerKeysTest, TheProbeTellsOnlyChordsAnotherClientHolds)
{
    KeyChordSet chords;
    chords.add(48, InputEventFlags::alternate);  // openbox's
    chords.add(6, InputEventFlags::command);     // nobody's
    KeyChordSet openbox;
    openbox.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe = probeOn(session_->connection());
    EXPECT_TRUE(eventually([&] { return probe.heldElsewhere(chords) == openbox; }));
    // The probe let go of what it tried: nothing is held twice.
    EXPECT_EQ(probe.heldElsewhere(chords), openbox);
}

} // namespace
} // namespace platform
