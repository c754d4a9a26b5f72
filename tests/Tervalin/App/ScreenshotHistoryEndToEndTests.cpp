// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "AtspiTree.h"
#include "X11Session.h"

#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "tests/Support/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

constexpr const char* captureID = "5B1F3C2A-9D4E-4F60-8A71-2C3D4E5F6A7B";

// The real application with a screenshot history already on disk, on a real
// X server with openbox, a system tray and the accessibility bus, through
// which the test reads the screenshot menu and the history window.
class ScreenshotHistoryEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        testing::startTray(*session);
        tray = session->waitForClient("trayer");
        ASSERT_TRUE(tray.has_value()) << session->logs();
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    // One saved capture of 40 × 30 pixels, as the history keeps it.
    void saveCapture() const
    {
        const fs::path folder =
            fs::path(installation->environment({}).at("XDG_DATA_HOME")) / "tervalin" / "screenshot-history";
        fs::create_directories(folder);
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(QColor(40, 120, 200));
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / (std::string(captureID) + ".png")).string()), "PNG"));
        std::ofstream(folder / "index.json") << R"([{"id":")" << captureID << R"(","date":800000000,"fileName":")"
                                              << captureID
                                              << R"(.png","width":40,"height":30,"edited":false}])";
    }

    // The application's menu on screen: a window of its that bypasses the
    // window manager and is no tooltip.
    bool menuShown() const
    {
        const platform::X11Properties properties(*session->connection());
        const xcb_atom_t tooltip = session->connection()->atoms().get("_NET_WM_WINDOW_TYPE_TOOLTIP");
        const std::vector<xcb_window_t> popups = session->state().shownPopups();
        return std::any_of(popups.begin(), popups.end(), [&](xcb_window_t window) {
            const auto windowClass = session->state().windowClass(window);
            const auto types = properties.atoms(window, "_NET_WM_WINDOW_TYPE");
            return windowClass && windowClass->className == "Tervalin"
                && !(types && std::find(types->begin(), types->end(), tooltip) != types->end());
        });
    }

    // Pops the screenshot item's menu up. The tray item (made first) and two
    // more, each clicked once: the clock's click opens the tray's popover,
    // which Escape closes again, the screenshot item's pops the menu up. Qt
    // takes the keyboard for a menu as it maps it: keys go to the menu once
    // it shows.
    void openScreenshotMenu()
    {
        ASSERT_TRUE(eventually([&] { return testing::trayIcons(*session, *tray).size() == 3; }, 30s)) << log();
        auto icons = testing::trayIcons(*session, *tray);
        icons.erase(std::min_element(icons.begin(), icons.end()));
        const auto popover = [&] { return testing::viewableWindowTitled(*session, "Tervalin Tray").has_value(); };
        for (const xcb_window_t icon : icons) {
            bool menu = false;
            ASSERT_TRUE(testing::clickTrayIcon(*session, *tray, icon, [&] { return popover() || (menu = menuShown()); },
                                               30s))
                << log();
            if (menu)
                return;
            session->input().tap(XKB_KEY_Escape);
            ASSERT_TRUE(eventually([&] { return !popover(); }, 30s)) << log();
        }
        FAIL() << "no tray icon popped a menu up\n" << log();
    }

    // The folder the recordings are saved in, chosen before the start.
    fs::path chooseVideosFolder() const
    {
        const fs::path folder = fs::path(installation->environment({}).at("HOME")) / "Videos";
        fs::create_directories(folder);
        vantrel::core::VantrelConfig config =
            installation->readConfig().value_or(vantrel::core::VantrelConfig::defaults());
        config.screenshot.saveDirectory = folder.string();
        installation->writeConfig(config);
        return folder;
    }

    // Where a recording is written until it is saved.
    fs::path recordingCache() const
    {
        const auto environment = installation->environment({});
        const auto cacheHome = environment.find("XDG_CACHE_HOME");
        return (cacheHome != environment.end() ? fs::path(cacheHome->second) : fs::path(environment.at("HOME")) / ".cache")
               / "tervalin" / "recordings";
    }

    // The recordings there that hold something.
    std::vector<fs::path> unfinishedRecordings() const
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(recordingCache(), error))
            if (entry.path().extension() == ".mp4" && fs::file_size(entry.path(), error) > 0)
                found.push_back(entry.path());
        return found;
    }

    // "Record Screen…" from the screenshot menu, then Record for the whole
    // screen; true once the recording writes frames.
    bool startWholeScreenRecording()
    {
        // From below, past "Screenshot Settings…", the history's item and
        // "Timed Capture…" (the last screenshot's item is disabled in a
        // process that has taken none), the keys reach "Record Screen…".
        openScreenshotMenu();
        if (::testing::Test::HasFatalFailure())
            return false;
        for (int step = 0; step < 4; ++step)
            session->input().tap(XKB_KEY_Up);
        session->input().tap(XKB_KEY_Return);
        session->input().sync();
        const bool shown =
            eventually([&] { return testing::viewableWindowTitled(*session, "Capture & Record").has_value(); }, 20s);
        EXPECT_TRUE(shown) << log();
        AtspiTree tree(*session->sessionBusAddress());
        EXPECT_TRUE(shown && tree.waitForWindow(application->pid(), "Capture & Record")) << log();
        const auto record = tree.waitFor(application->pid(), "push button", "Record");
        EXPECT_TRUE(record) << tree.describe(application->pid());
        if (!record || !tree.doAction(*record))
            return false;
        // Frames are written once the unfinished file grows past what it
        // first held (the header); the recording's time counts from then.
        std::uintmax_t header = 0;
        const auto size = [&]() -> std::uintmax_t {
            std::error_code error;
            const auto found = unfinishedRecordings();
            return found.empty() ? 0 : fs::file_size(found.front(), error);
        };
        const bool running = eventually([&] { return (header = size()) > 0; }, 30s)
                          && eventually([&] { return size() > header; }, 30s);
        EXPECT_TRUE(running) << "no frame was written\n" << log();
        return running;
    }

    // What a file gave as it played from start to end: how long it says it
    // is and the pictures it held. Nothing when it does not play.
    struct Played {
        double seconds = 0;
        long frames = 0;
    };
    static std::optional<Played> play(const fs::path& file)
    {
        platform::GstVideoDecoder decoder;
        const auto reader = decoder.open(file, 320);
        if (!reader)
            return std::nullopt;
        Played played{reader->duration(), 0};
        while (reader->nextFrame())
            ++played.frames;
        if (reader->failed())
            return std::nullopt;
        return played;
    }

    // What the application said of the recording as it stopped: seconds
    // from its first frame to the stop, and the frames it wrote.
    struct Stopped {
        double seconds = 0;
        long frames = 0;
    };
    std::optional<Stopped> recordingStopped() const
    {
        const std::regex said(R"(Recording stopped after ([0-9.]+) s: ([0-9]+) frames written)");
        for (const std::string& line : application->errorLines()) {
            std::smatch found;
            if (std::regex_search(line, found, said))
                return Stopped{std::stod(found[1].str()), std::stol(found[2].str())};
        }
        return std::nullopt;
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + session->logs();
    }

    std::unique_ptr<X11Session> session;
    std::optional<xcb_window_t> tray;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(ScreenshotHistoryEndToEndTest, TheScreenshotMenuOpensTheHistoryWindowListingTheSavedCapture)
{
    saveCapture();
    application = &testing::startOnAccessibilityBus(*installation, *session);
    ASSERT_NO_FATAL_FAILURE(openScreenshotMenu());
    // From below, past "Screenshot Settings…", the history's item is the
    // first the keys reach: the last screenshot's item is disabled in a
    // process that has taken none.
    session->input().tap(XKB_KEY_Up);
    session->input().tap(XKB_KEY_Up);
    session->input().tap(XKB_KEY_Return);
    session->input().sync();

    ASSERT_TRUE(eventually([&] { return testing::viewableWindowTitled(*session, "Screenshot History").has_value(); },
                           20s))
        << log();
    // The saved capture is listed with its size; the header counts it.
    AtspiTree tree(*session->sessionBusAddress());
    EXPECT_TRUE(tree.waitFor(application->pid(), "label", "40 × 30", 20s).has_value())
        << tree.describe(application->pid()) << log();
    EXPECT_TRUE(tree.find(application->pid(), "label", "Recent Captures").has_value());
    EXPECT_TRUE(tree.find(application->pid(), "label", "1").has_value()) << tree.describe(application->pid());
}

// Quitting or logging out 3 s into a recording: the application stops it,
// finishes the file with every frame it wrote and saves it in the folder
// the user chose before it ends.
TEST_F(ScreenshotHistoryEndToEndTest, AStopSignalDuringARecordingLeavesAPlayableFileInTheChosenFolder)
{
    platform::testing::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.isReady());
    const fs::path folder = chooseVideosFolder();
    application = &testing::startOnAccessibilityBus(*installation, *session, {{"PULSE_SERVER", pulse.address()}});
    ASSERT_TRUE(startWholeScreenRecording());
    std::this_thread::sleep_for(3s);
    ASSERT_EQ(::kill(application->pid(), SIGTERM), 0);
    EXPECT_TRUE(application->waitForExit(60s).has_value()) << "still running after SIGTERM\n" << log();

    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << log();
    EXPECT_TRUE(std::regex_match(saved[0].filename().string(),
                                 std::regex(R"(Pelvarin Recording \d{4}-\d\d-\d\dT\d\d-\d\d-\d\dZ\.mp4)")))
        << saved[0];
    // The recording's own times, not the test's clock, which a busy
    // machine's capture and encoder may lag behind: the stop came at the
    // signal, no sooner than 3 s after frames were being written, and the
    // file holds every frame the recording wrote.
    const auto stopped = recordingStopped();
    ASSERT_TRUE(stopped.has_value()) << log();
    EXPECT_GE(stopped->seconds, 3.0) << log();
    const auto played = play(saved[0]);
    ASSERT_TRUE(played.has_value()) << saved[0] << " does not play";
    EXPECT_EQ(played->frames, stopped->frames) << log();
}

// The X server goes away 3 s into a recording: the application ends the
// recording with end-of-stream, keeps its file where it was written and
// ends by itself with a failure, not in a crash.
TEST_F(ScreenshotHistoryEndToEndTest, ALostDisplayDuringARecordingKeepsAPlayableFile)
{
    platform::testing::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.isReady());
    chooseVideosFolder();
    application = &testing::startOnAccessibilityBus(*installation, *session, {{"PULSE_SERVER", pulse.address()}});
    ASSERT_TRUE(startWholeScreenRecording());
    std::this_thread::sleep_for(3s);
    // What the file held when the display went: the frames written by then
    // stay, however far a busy machine's encoder was behind the screen.
    const auto atTheLoss = unfinishedRecordings();
    ASSERT_EQ(atTheLoss.size(), 1u) << log();
    std::error_code error;
    const std::uintmax_t heldAtTheLoss = fs::file_size(atTheLoss[0], error);
    session->endServer();
    const auto status = application->waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << "still running after the display went away\n" << log();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << log();
    EXPECT_EQ(WEXITSTATUS(*status), 1) << log();

    const auto kept = unfinishedRecordings();
    ASSERT_EQ(kept.size(), 1u) << log();
    EXPECT_EQ(kept[0], atTheLoss[0]);
    EXPECT_GE(fs::file_size(kept[0], error), heldAtTheLoss);
    // At least the first fragment, half a second of the recording's own
    // time, which was written before the three seconds began: no verdict
    // hangs on how much a busy machine recorded in them.
    const auto played = play(kept[0]);
    ASSERT_TRUE(played.has_value()) << kept[0] << " does not play";
    EXPECT_GE(played->seconds, 0.5);
    EXPECT_GT(played->frames, 0);
}

} // namespace
} // namespace tervalin::app
