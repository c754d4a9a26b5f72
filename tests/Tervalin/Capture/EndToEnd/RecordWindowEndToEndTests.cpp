// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeFileManager1.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Recording/RecordedFileContents.h"
#include "tests/Platform/Recording/Mp4Boxes.h"
#include "tests/Support/PrivatePulseServer.h"
#include "tests/Support/StoppedProcess.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <QImage>

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace tervalin::testing {
namespace {

using namespace std::chrono_literals;

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool overlaps(const Box& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// The "Capture & Record" window, its HUD and its runs on Xvfb with openbox,
// driven through XTest as a user would: the record client holds the
// controller with the real recorder, the live region picker and the file
// manager reveal, answered by a stand-in file manager on the session bus.
class RecordWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        ASSERT_TRUE(pulse.isReady());
        X11SessionOptions options;
        options.sessionBus = true;
        session.emplace(options);
        fileManager.emplace(*session->sessionBusAddress());
        fifo = session->directory() / "record-commands";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        folder = session->directory() / "Videos";
        std::filesystem::create_directories(folder);
        shots = session->directory() / "Shots";
        std::filesystem::create_directories(shots);
        startClient("record");
    }

    // The record client, its output in <logName>.log, ready for commands;
    // `more` is added to its environment.
    void startClient(const std::string& logName, const std::map<std::string, std::string>& more = {})
    {
        logName_ = logName;
        std::map<std::string, std::string> environment{
            {"QT_QPA_PLATFORM", "xcb"},
            {"PULSE_SERVER", pulse.address()},
            {"XDG_CONFIG_HOME", (session->directory() / "config").string()},
            {"XDG_CACHE_HOME", (session->directory() / "cache").string()}};
        environment.insert(more.begin(), more.end());
        client = &session->startClient(
            {RECORD_CLIENT, "--commands", fifo.string(), "--folder", folder.string(), "--shots", shots.string()},
            environment, logName);
        ASSERT_TRUE(eventually([&] { return log().find("ready") != std::string::npos; })) << session->logs();
    }

    std::string log() const
    {
        std::ifstream file(session->directory() / (logName_ + ".log"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The last line of the log that starts with `prefix`, without it.
    std::optional<std::string> last(const std::string& prefix) const
    {
        std::optional<std::string> found;
        std::istringstream text(log());
        for (std::string line; std::getline(text, line);)
            if (line.rfind(prefix, 0) == 0)
                found = line.substr(prefix.size());
        return found;
    }

    void send(const std::string& command)
    {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string line = command + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

    // The "Capture & Record" window, managed by openbox and on screen.
    std::optional<xcb_window_t> configWindow() const
    {
        for (xcb_window_t window : session->state().clientList())
            if (session->state().title(window) == "Capture & Record" && session->state().isViewable(window))
                return window;
        return std::nullopt;
    }
    bool configWindowShown() const { return configWindow().has_value(); }

    // The centre of the window's control, once the window is on screen,
    // the client has taken every click given so far (one can move the
    // controls), the window knows where the window manager put it (a
    // starved client reads its move late, and places its controls where the
    // window was before) and the control has stayed at the same place for
    // two reads.
    std::pair<int, int> control(const std::string& kind, const std::string& name)
    {
        EXPECT_TRUE(eventually([&] { return configWindowShown(); })) << session->logs();
        const std::string prefix = kind + " " + name + " ";
        std::optional<std::pair<int, int>> previous;
        std::pair<int, int> at{-1, -1};
        EXPECT_TRUE(eventually([&] {
            const std::size_t before = log().size();
            send("controls");
            if (!eventually([&] { return log().size() > before && log().back() == '\n'; }))
                return false;
            const std::string fresh = "\n" + log().substr(before);
            const auto taken = fresh.rfind("\nclicks ");
            const auto window = fresh.rfind("\nwindow ");
            const auto position = fresh.rfind("\n" + prefix);
            if (taken == std::string::npos || window == std::string::npos || position == std::string::npos)
                return false;
            int clicksTaken = 0;
            std::istringstream(fresh.substr(taken + 8)) >> clicksTaken;
            if (clicksTaken < clicksGiven) {
                previous.reset();
                return false;
            }
            X11Rect believed;
            std::istringstream(fresh.substr(window + 8)) >> believed.x >> believed.y >> believed.width >> believed.height;
            const auto shown = configWindow();
            if (!shown || session->state().geometry(*shown) != believed) {
                previous.reset();
                return false;
            }
            std::istringstream(fresh.substr(position + 1 + prefix.size())) >> at.first >> at.second;
            const bool settled = previous == at;
            previous = at;
            return settled;
        })) << log();
        return at;
    }

    void click(std::pair<int, int> at)
    {
        ++clicksGiven;
        auto& input = session->input();
        input.movePointer(at.first, at.second);
        input.click();
        input.sync();
    }

    // The field's text and whether it has the focus, as the window says.
    std::string fieldState(const std::string& name)
    {
        const std::size_t before = log().size();
        send("controls");
        eventually([&] { return log().size() > before && log().back() == '\n'; });
        const std::string fresh = "\n" + log().substr(before);
        const std::string prefix = "\nfield " + name + " ";
        const auto position = fresh.rfind(prefix);
        if (position == std::string::npos)
            return {};
        const auto end = fresh.find('\n', position + 1);
        std::istringstream line(fresh.substr(position + prefix.size(), end - position - prefix.size()));
        int x = 0;
        int y = 0;
        std::string rest;
        line >> x >> y;
        std::getline(line, rest);
        return rest;
    }

    // Clicks into the field, selects what it holds and types `text` over it.
    void replaceText(const std::string& name, const std::string& text)
    {
        auto& input = session->input();
        // Typed once the field has the focus in a window that the server
        // gives the keys to: keys typed while the window manager is still
        // moving the focus over would be lost, as they would be for a user.
        click(control("field", name));
        ASSERT_TRUE(eventually(
            [&] {
                return fieldState(name).find(" focused") != std::string::npos
                    && session->state().activeWindow() == configWindow();
            },
            20000ms))
            << log();
        input.chord({XKB_KEY_Control_L}, XKB_KEY_a);
        input.type(text);
        input.sync();
        ASSERT_TRUE(eventually([&] { return fieldState(name).starts_with(" " + text + " focused"); }, 20000ms))
            << "field: " << fieldState(name) << "\n" << log();
    }

    bool windowTitled(const std::string& title) const { return shownWindowTitled(title).has_value(); }

    // Drags `region` out with "Select Region…" of the open window.
    void selectRegion(const Box& region)
    {
        click(control("button", "Select Region\u2026"));
        // The overlay takes the keyboard, then the pointer; a drag begun
        // before both are held may be lost. Its first showing can take
        // over ten seconds on a busy machine.
        ASSERT_TRUE(eventually([&] {
            return windowTitled("Tervalin Capture") && session->state().keyboardIsGrabbed() &&
                   session->state().pointerIsGrabbed();
        }, 20000ms)) << session->logs();
        auto& input = session->input();
        input.movePointer(region.x, region.y);
        input.sync();
        input.pressButton(1);
        input.sync();
        for (int step = 1; step <= 8; ++step) {
            input.movePointer(region.x + region.width * step / 8, region.y + region.height * step / 8);
            input.sync();
        }
        input.releaseButton(1);
        input.sync();
        ASSERT_TRUE(eventually([&] { return !windowTitled("Tervalin Capture"); })) << log();
        control("button", "Reselect\u2026");
    }

    // The place of the mapped top-level window of that title, as the X
    // server has it: a managed window (the HUD) or one the window manager
    // leaves alone (the selection overlay).
    std::optional<Box> shownWindowTitled(const std::string& title) const
    {
        for (xcb_window_t window : session->state().clientList())
            if (session->state().title(window) == title && session->state().isViewable(window))
                if (const auto place = session->state().geometry(window))
                    return Box{place->x, place->y, place->width, place->height};
        xcb_connection_t* connection = session->connection()->get();
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, session->connection()->root()), nullptr);
        std::optional<Box> found;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t window = xcb_query_tree_children(tree)[i];
            auto* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!mapped || session->state().title(window) != title)
                continue;
            if (const auto place = session->state().geometry(window))
                found = Box{place->x, place->y, place->width, place->height};
        }
        std::free(tree);
        return found;
    }


    // The HUD once the X server shows it where the client says it is: the
    // client announces it once Qt shows it, and again as Qt's idea of its
    // place changes; a starved X server maps it later, and a click before
    // that lands on the desktop beneath.
    Box hudOnScreen()
    {
        Box hud;
        EXPECT_TRUE(eventually([&] {
            std::istringstream(last("hud ").value_or("")) >> hud.x >> hud.y >> hud.width >> hud.height;
            const auto shown = shownWindowTitled("Tervalin Capture HUD");
            return shown && shown->x == hud.x && shown->y == hud.y;
        })) << last("hud ").value_or("no HUD");
        return hud;
    }

    // Why the HUD of a recording is not on the screen for the user yet, or
    // nothing once it is: the record window gone, the HUD mapped, and the
    // middle of the HUD, at its place as the server has it (its place as
    // the client tells it is the toolkit's idea, for a moment the corner
    // while the window manager frames the window), drawn over the desktop's
    // colour beneath. The HUD's place then, as the server has it.
    std::optional<std::string> hudNotShownBecause(std::uint32_t desktop, Box& hud) const
    {
        if (configWindowShown())
            return "the record window is still on the screen";
        const auto shown = shownWindowTitled("Tervalin Capture HUD");
        if (!shown)
            return "the HUD is not on the screen; the client tells " + last("hud ").value_or("none");
        hud = *shown;
        const int middleX = hud.x + hud.width / 2;
        const int middleY = hud.y + hud.height / 2;
        const auto pixel = session->state().screenPixel(middleX, middleY);
        std::ostringstream said;
        said << "the HUD is at " << hud.x << " " << hud.y << " " << hud.width << " " << hud.height
             << " (the client tells " << last("hud ").value_or("none") << ") and its middle (" << middleX << ", "
             << middleY << ") ";
        if (!pixel)
            return said.str() + "cannot be read";
        if (*pixel == desktop)
            return said.str() + "shows the desktop's colour: the HUD is not drawn";
        return std::nullopt;
    }

    // The frames a file plays, and the time of its last one.
    struct Played {
        int frames = 0;
        double lastSeconds = 0;
        bool failed = true;
    };
    static Played play(const std::filesystem::path& file)
    {
        Played played;
        platform::GstVideoDecoder decoder;
        auto reader = decoder.open(file, 320);
        if (!reader)
            return played;
        while (auto frame = reader->nextFrame()) {
            ++played.frames;
            played.lastSeconds = frame->seconds;
        }
        played.failed = reader->failed();
        return played;
    }

    std::filesystem::path cache() const { return session->directory() / "cache" / "tervalin" / "recordings"; }
    // The recordings in the cache folder, by name.
    std::vector<std::filesystem::path> cachedRecordings() const
    {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::exists(cache()))
            for (const auto& entry : entries(cache()))
                if (entry.extension() == ".mp4")
                    found.push_back(entry);
        return found;
    }

    // Waits until the one recording in the cache plays at least `seconds`,
    // however far a busy machine's encoder is behind the screen; what it
    // played when the wait ended, also when it gave up.
    Played playedOnceOnDisk(double seconds, tervalin::testing::WaitSite site = {}) const
    {
        Played played;
        eventually(
            [&] {
                const auto found = cachedRecordings();
                played = found.size() == 1 ? play(found.front()) : Played{};
                return played.lastSeconds >= seconds;
            },
            60s, site);
        return played;
    }

    // A recording an earlier run left, with its first fragment, that the
    // next start offers; its offer is the one toast of that start's sweep.
    std::filesystem::path leftRecording() const
    {
        const auto file = cache() / "pelvarin-rec-00000000-0000-4000-8000-000000000001.mp4";
        std::ofstream(file, std::ios::binary) << platform::testing::firstFragmentRecording();
        return file;
    }

    // Opens the window, drags a region and presses Record.
    void pressRecord()
    {
        send("video");
        ASSERT_NO_FATAL_FAILURE(selectRegion({100, 100, 640, 480}));
        click(control("button", "Record"));
    }

    std::vector<std::filesystem::path> entries(const std::filesystem::path& in) const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(in))
            found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    platform::testing::PrivatePulseServer pulse;
    std::optional<X11Session> session;
    std::optional<FakeFileManager1> fileManager;
    SessionProcess* client = nullptr;
    std::string logName_;
    std::filesystem::path fifo;
    // The clicks given to the client's windows so far.
    int clicksGiven = 0;
    std::filesystem::path folder;
    std::filesystem::path shots;
};

TEST_F(RecordWindowEndToEndTest, ARegionRecordingStoppedFromTheHudIsSavedAndRevealed)
{
    send("video");
    const Box region{100, 100, 640, 480};
    ASSERT_NO_FATAL_FAILURE(selectRegion(region));
    click(control("button", "Record"));

    ASSERT_TRUE(eventually([&] { return last("hudstop ").has_value(); })) << log();
    EXPECT_TRUE(eventually([&] { return !configWindowShown(); }));
    const Box hud = hudOnScreen();
    EXPECT_FALSE(hud.overlaps(region)) << *last("hud ");
    // What the user records before pressing Stop: the HUD shows before the
    // recording's start has answered, and the Stop comes once it has begun
    // and a second of it is on disk, however far a busy machine's encoder
    // is behind the screen.
    ASSERT_TRUE(eventually([&] { return last("recording").has_value(); }, 30s)) << log();
    const Played beforeTheStop = playedOnceOnDisk(1.0);
    ASSERT_GE(beforeTheStop.lastSeconds, 1.0) << beforeTheStop.lastSeconds << " s on disk\n" << log();
    std::pair<int, int> stop;
    std::istringstream(*last("hudstop ")) >> stop.first >> stop.second;
    click(stop);
    ASSERT_TRUE(eventually([&] { return last("hud gone").has_value(); })) << log();

    std::filesystem::path saved;
    ASSERT_TRUE(eventually(
        [&] {
            const auto found = entries(folder);
            if (found.size() != 1)
                return false;
            saved = found.front();
            return !fileManager->calls().empty();
        },
        30s))
        << log();
    EXPECT_TRUE(std::regex_match(saved.filename().string(),
                                 std::regex(R"(Pelvarin Recording \d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ\.mp4)")))
        << saved;
    EXPECT_GT(std::filesystem::file_size(saved), 1'000u);
    const Played played = play(saved);
    EXPECT_FALSE(played.failed);
    EXPECT_GE(played.lastSeconds, beforeTheStop.lastSeconds) << "what was recorded before the Stop is saved";
    // The file manager is asked for the saved file by its URI.
    const std::string uri = std::regex_replace("file://" + saved.string(), std::regex(" "), "%20");
    EXPECT_EQ(fileManager->calls().front(), (FakeFileManager1::Call{"ShowItems", {uri}}))
        << fileManager->calls().front().uris.at(0);
}

// The client is killed once its recording has 2 s on disk, as a crash or a
// kill -9 ends it: the file it leaves in the cache still plays everything it
// held at the kill, and the next start names it and shows it in its folder.
TEST_F(RecordWindowEndToEndTest, AKilledRecordingLeavesAPlayableFileThatTheNextStartOffers)
{
    ASSERT_NO_FATAL_FAILURE(pressRecord());
    ASSERT_TRUE(eventually([&] { return last("recording").has_value(); }, 30s)) << log();

    // However far a busy machine's encoder is behind the screen, the kill
    // comes once 2 s are on disk.
    const Played atTheKill = playedOnceOnDisk(2.0);
    ASSERT_GE(atTheKill.lastSeconds, 2.0) << atTheKill.lastSeconds << " s on disk\n" << log();
    client->kill();

    ASSERT_EQ(cachedRecordings().size(), 1u) << ::testing::PrintToString(entries(cache()));
    const auto kept = cachedRecordings().front();
    const Played played = play(kept);
    EXPECT_FALSE(played.failed);
    EXPECT_GE(played.lastSeconds, atTheKill.lastSeconds) << played.frames << " frames";
    EXPECT_GE(played.frames, atTheKill.frames);

    startClient("record-again");
    const std::string notice = "An unfinished recording was kept: " + kept.filename().string();
    EXPECT_TRUE(eventually([&] { return last("toast ") == notice; })) << log();
    const std::string uri = std::regex_replace("file://" + kept.string(), std::regex(" "), "%20");
    EXPECT_TRUE(eventually([&] {
        const auto calls = fileManager->calls();
        return std::find(calls.begin(), calls.end(), FakeFileManager1::Call{"ShowItems", {uri}}) != calls.end();
    })) << log();
}

// What GStreamer's discoverer tool says of a file, and whether that is a
// video it plays.
std::pair<bool, std::string> discovered(const std::filesystem::path& file)
{
    platform::LinuxProcessRunner runner;
    // Named should it take long; the runner ends it at its deadline.
    const WaitInProgress wait("gst-discoverer-1.0 on " + file.filename().string(), std::chrono::seconds(90), {});
    // Its own limit is 10 s, which a busy machine's discovery can pass.
    const auto result = runner.run({.executable = "gst-discoverer-1.0", .arguments = {"--timeout=60", file.string()},
                                    .deadline = std::chrono::seconds(90)});
    const bool plays = result.outcome == platform::ProcessResult::Outcome::exited && result.exitStatus == 0
                    && result.output.find("video #") != std::string::npos
                    && result.output.find("Duration:") != std::string::npos
                    && result.output.find("error") == std::string::npos;
    return {plays, result.output};
}

// At the stop the muxer finishes the file in place; a kill inside that
// rewrite (a logout's SIGKILL, a quit that could not wait) leaves every
// fragment in the file but no index a player reads. The next start offers
// it like any kept recording, and it plays, as far as before the stop. The
// kill comes at each step of the rewrite: once the first index is renamed,
// once the first data box is widened too, once half the final index is
// written as well.
class RecordingKilledWhileFinishedEndToEndTest : public RecordWindowEndToEndTest,
                                                 public ::testing::WithParamInterface<std::string> {};

TEST_P(RecordingKilledWhileFinishedEndToEndTest, TheNextStartOffersItAndItPlays)
{
    // A client whose recorder ends it with SIGKILL at that step.
    client->kill();
    startClient("cut", {{"TERVALIN_TEST_RECORDING_CUT", GetParam()}});
    SessionProcess* recording = client;
    ASSERT_NO_FATAL_FAILURE(pressRecord());
    ASSERT_TRUE(eventually([&] { return last("hudstop ").has_value(); })) << log();
    hudOnScreen();
    // However far a busy machine's encoder is behind the screen, the stop
    // comes once a second is on disk.
    const Played beforeTheStop = playedOnceOnDisk(1.0);
    ASSERT_GE(beforeTheStop.lastSeconds, 1.0) << beforeTheStop.lastSeconds << " s on disk\n" << log();
    std::pair<int, int> stop;
    std::istringstream(*last("hudstop ")) >> stop.first >> stop.second;
    click(stop);
    ASSERT_TRUE(eventually([&] { return recording->status().has_value(); }, 30s)) << log();
    EXPECT_TRUE(WIFSIGNALED(*recording->status()) && WTERMSIG(*recording->status()) == SIGKILL) << log();

    ASSERT_EQ(cachedRecordings().size(), 1u) << ::testing::PrintToString(entries(cache()));
    const auto kept = cachedRecordings().front();
    EXPECT_TRUE(entries(folder).empty()) << "the recording was not saved";
    // As the kill left it, no player reads it.
    EXPECT_EQ(platform::recordedFileContents(kept), platform::RecordedFileContents::finishingCutShort);
    EXPECT_FALSE(discovered(kept).first) << discovered(kept).second;

    startClient("record-again");
    const std::string notice = "An unfinished recording was kept: " + kept.filename().string();
    EXPECT_TRUE(eventually([&] { return last("toast ") == notice; })) << log();
    const std::string uri = std::regex_replace("file://" + kept.string(), std::regex(" "), "%20");
    EXPECT_TRUE(eventually([&] {
        const auto calls = fileManager->calls();
        return std::find(calls.begin(), calls.end(), FakeFileManager1::Call{"ShowItems", {uri}}) != calls.end();
    })) << log();
    EXPECT_TRUE(eventually([&] {
        return log().find("An unfinished recording whose finishing was cut short plays again: " + kept.string())
            != std::string::npos;
    })) << log();
    const auto [plays, said] = discovered(kept);
    EXPECT_TRUE(plays) << said;
    const Played played = play(kept);
    EXPECT_FALSE(played.failed);
    EXPECT_GE(played.lastSeconds, beforeTheStop.lastSeconds) << played.frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordingKilledWhileFinishedEndToEndTest,
                         ::testing::Values("set-aside", "widened", "half-index"), [](const auto& step) {
                             std::string name = step.param;
                             std::erase(name, '-');
                             return name;
                         });

// Killed during the countdown, or before its encoder took the first frame,
// the recording leaves a file into which nothing was recorded: the next
// start removes it and offers only what can be rescued. Here the encoder
// holds its first frame for good (a test build's pace), so however late
// the kill comes, nothing was recorded.
TEST_F(RecordWindowEndToEndTest, ARecordingKilledDuringItsCountdownIsRemovedNotOffered)
{
    client->kill();
    startClient("held", {{"TERVALIN_TEST_RECORDING_ENCODER_PACE", "3600000"}});
    ASSERT_NO_FATAL_FAILURE(pressRecord());
    // Record makes the file at once.
    ASSERT_TRUE(eventually([&] { return cachedRecordings().size() == 1; }, 30s)) << log();
    client->kill();
    const auto killed = cachedRecordings().front();
    ASSERT_EQ(platform::recordedFileContents(killed), platform::RecordedFileContents::nothingRecorded) << log();
    const auto left = leftRecording();

    startClient("record-again");
    EXPECT_TRUE(eventually([&] { return last("toast ").has_value(); })) << log();
    EXPECT_EQ(last("toast "), "An unfinished recording was kept: " + left.filename().string());
    EXPECT_EQ(cachedRecordings(), std::vector<std::filesystem::path>{left});
    // The log's lines reach the output on a thread of their own.
    EXPECT_TRUE(eventually([&] {
        return log().find("Removed an unfinished recording that holds nothing recorded: " + killed.string())
            != std::string::npos;
    })) << log();
}

// A second copy of Tervalin starts (on another display, with the same
// cache) while the first records: it leaves the recording being made alone,
// so that when the first copy is killed, the start after offers it.
TEST_F(RecordWindowEndToEndTest, ARecordingBeingMadeByAnotherCopyIsOfferedOnlyOnceThatCopyEnded)
{
    ASSERT_NO_FATAL_FAILURE(pressRecord());
    ASSERT_TRUE(eventually([&] { return last("recording").has_value(); }, 30s)) << log();
    SessionProcess* recording = client;
    // Playable: were it not known to be in the making, the next start would
    // offer it.
    ASSERT_TRUE(eventually(
        [&] {
            const auto found = cachedRecordings();
            return found.size() == 1
                && platform::recordedFileContents(found.front()) == platform::RecordedFileContents::playable;
        },
        60s))
        << log();
    const auto beingMade = cachedRecordings().front();
    const auto left = leftRecording();

    startClient("second-copy");
    EXPECT_TRUE(eventually([&] { return last("toast ").has_value(); })) << log();
    EXPECT_EQ(last("toast "), "An unfinished recording was kept: " + left.filename().string());
    EXPECT_TRUE(eventually([&] {
        return log().find("A recording is still being made, so it is left alone: " + beingMade.string())
            != std::string::npos;
    })) << log();

    recording->kill();
    startClient("after-the-kill");
    EXPECT_TRUE(eventually([&] { return last("toast ").has_value(); })) << log();
    EXPECT_EQ(last("toast "), "An unfinished recording was kept: " + beingMade.filename().string());
}

TEST_F(RecordWindowEndToEndTest, AScreenshotDuringARecordingLeavesTheHudOutAndTheHudComesBack)
{
    // The desktop one colour, so that whatever else a still holds shows.
    constexpr std::uint32_t desktop = 0x336699;
    xcb_connection_t* c = session->connection()->get();
    xcb_change_window_attributes(c, session->connection()->root(), XCB_CW_BACK_PIXEL, &desktop);
    xcb_clear_area(c, 0, session->connection()->root(), 0, 0, 0, 0);
    xcb_flush(c);

    // A recording of the whole screen, which shows the HUD.
    send("video");
    click(control("button", "Record"));
    ASSERT_TRUE(eventually([&] { return last("hudstop ").has_value(); })) << log();
    Box hud;
    std::optional<std::string> notShown;
    ASSERT_TRUE(eventually([&] { return !(notShown = hudNotShownBecause(desktop, hud)); })) << *notShown << "\n"
                                                                                           << log();

    // The window manager is held while the screenshot takes its still, as
    // a busy machine's is late to take the HUD's frame down after the HUD
    // is hidden: the still waits until the HUD has left the screen. It is
    // held once it has done all it was asked, while it holds no grab of the
    // server that would stop every program; the recording runs by then.
    ASSERT_TRUE(eventually([&] { return last("recording").has_value(); })) << log();
    ASSERT_TRUE(windowManagerCaughtUp(*session)) << log();
    const auto shotFile = shots / "shot-1.png";
    {
        const StoppedProcess windowManager(session->windowManagerProcess());
        ASSERT_TRUE(windowManager.stopped());
        send("fullscreen");
        ASSERT_TRUE(eventually([&] {
            return log().find("\npanels leaving\n") != std::string::npos || std::filesystem::exists(shotFile);
        })) << log();
    }
    // Saved with automatic saving on; complete once it reads back.
    QImage shot;
    ASSERT_TRUE(eventually([&] {
        shot = QImage(QString::fromStdString(shotFile.string()));
        return !shot.isNull();
    }, 20s)) << log();
    int covered = 0;
    for (int y = hud.y; y < hud.y + hud.height; ++y)
        for (int x = hud.x; x < hud.x + hud.width; ++x)
            covered += (shot.pixel(x, y) & 0xFFFFFFu) != desktop;
    EXPECT_EQ(covered, 0) << "pixels of the HUD at " << hud.x << " " << hud.y << " " << hud.width << " " << hud.height
                          << " in the screenshot\n" << log();

    // The screenshot's overlay goes with Escape, and the HUD comes back.
    ASSERT_TRUE(eventually([&] { return windowTitled("Tervalin Capture") && session->state().keyboardIsGrabbed(); })) << log();
    session->input().tap(XKB_KEY_Escape);
    session->input().sync();
    EXPECT_TRUE(eventually([&] {
        // The client tells the HUD hidden for the still, then shown again.
        const std::string told = log();
        const auto gone = told.rfind("\nhud gone");
        if (windowTitled("Tervalin Capture") || gone == std::string::npos || told.rfind("\nhud ") <= gone) {
            notShown = "the screenshot's overlay is still on the screen, or the client tells no HUD since it went";
            return false;
        }
        return !(notShown = hudNotShownBecause(desktop, hud));
    })) << *notShown << "\n" << log();
}

TEST_F(RecordWindowEndToEndTest, ATimedCaptureWithAGifMakesItsFolderOfStillsAndALoopingGif)
{
    send("timelapse");
    ASSERT_TRUE(eventually([&] { return configWindowShown() && session->state().activeWindow().has_value() &&
                                        session->state().title(*session->state().activeWindow()) == "Capture & Record"; }))
        << session->logs();
    replaceText("intervalField", "0.5");
    replaceText("durationField", "0.0333333");
    click(control("button", "GIF"));
    click(control("button", "Start"));
    ASSERT_TRUE(eventually([&] { return last("start ").has_value(); })) << log();
    EXPECT_EQ(*last("start "), "timelapse 0.500000 1.999998");

    std::filesystem::path run;
    std::vector<std::filesystem::path> stills;
    std::filesystem::path gif;
    ASSERT_TRUE(eventually(
        [&] {
            const auto found = entries(folder);
            if (found.size() != 1 || !found.front().filename().string().starts_with("Tervalin Timed Capture "))
                return false;
            run = found.front();
            stills.clear();
            gif.clear();
            for (const auto& entry : entries(run)) {
                if (entry.extension() == ".png")
                    stills.push_back(entry);
                else if (entry.extension() == ".gif")
                    gif = entry;
            }
            // Complete once it reads back whole.
            return !gif.empty() && app::testing::readGif(gif).has_value();
        },
        30s))
        << log();
    EXPECT_EQ(stills.size(), 4u);
    const auto written = app::testing::readGif(gif);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->loopCount, 0);
    EXPECT_GE(written->frames, 4);
    EXPECT_TRUE(eventually([&] { return last("hud gone").has_value(); })) << log();
}

} // namespace
} // namespace tervalin::testing
