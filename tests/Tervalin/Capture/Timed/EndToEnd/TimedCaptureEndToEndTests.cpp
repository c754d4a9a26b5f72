// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Timed/DisplayTimedCaptureStills.h"
#include "Tervalin/Capture/Timed/TimedCapture.h"
#include "Tervalin/Capture/Timed/TimedCaptureHost.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"
#include "Tervalin/Capture/ToastController.h"
#include "tests/Tervalin/Capture/Timed/ToastMessages.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"
#include "Platform/UI/QtImageCoding.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tervalin::testing {
namespace {

using namespace tervalin::app;

// Saves each still as PNG in the run folder, as the settings model does.
class FolderHost final : public TimedCaptureHost {
public:
    explicit FolderHost(std::filesystem::path base) : base_(std::move(base)) {}

    std::optional<std::filesystem::path> makeTimedCaptureFolder(const std::optional<std::filesystem::path>& base) override
    {
        // A base given by the caller wins over the host's own. The name is fixed, not taken from
        // the clock, so the test can look for the same folder at the end.
        const auto folder = base.value_or(base_) / "Tervalin Timed Capture 2026-12-13 at 12.00.00";
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override
    {
        const auto file = folder / ("Still " + std::to_string(++saved_) + ".png");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed back.
        std::ofstream(file, std::ios::binary) << *capture.png();
        return file;
    }

private:
    std::filesystem::path base_;
    int saved_ = 0;
};

// Reads the bytes unchanged. A file that can't be opened gives an empty string, which then shows
// up as a failed decode.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// A timed capture of the real screen every 0.5 s for 2 s, assembled into a
// GIF: four PNG stills of the whole display showing the window on it, and a
// looping four-frame GIF beside them.
TEST(TimedCaptureEndToEnd, TakesStillsOfTheScreenAndRollsThemIntoALoopingGif)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    // The window covers x 100 to 500 and y 100 to 400, so the point sampled below, 300, 250, is
    // its centre.
    session.startWindowClient({"--class", "Solid", "--window-title", "Solid", "--color", "#cc2233", "--size",
                               "400x300", "--position", "100,100"},
                              "solid");
    ASSERT_TRUE(session.waitForActiveClass("Solid")) << session.logs();
    // The stills show what the screen shows: they begin once the window has
    // drawn itself, which it does after it is mapped and given the focus.
    ASSERT_TRUE(eventually([&] { return session.state().screenPixel(300, 250) == 0xCC2233u; })) << session.logs();

    const xcb_screen_t& x = session.connection()->screen();
    platform::DisplayScreen screen;
    screen.frame = {0, 0, static_cast<double>(x.width_in_pixels), static_cast<double>(x.height_in_pixels)};
    screen.visibleFrame = screen.frame;

    platform::ThreadScheduler scheduler;
    platform::X11DisplayStills displayStills(session.connection());
    DisplayTimedCaptureStills stills({scheduler.mainQueue(), displayStills, [&] { return screen.frame.height; }, {}, {}});
    platform::LinuxFileManager files;
    platform::QtImageCoding codec;
    platform::GstVideoFileEncoder encoder;
    TimelapseAssembler assembler({files, codec, encoder});
    platform::SimFileReveal reveal;
    // Declared before the toast controller, whose toasts write into it, so that it outlives them.
    std::vector<std::string> messages;
    ToastController toasts(scheduler.mainQueue(), [&] { return std::make_unique<app::testing::ToastMessages>(messages); });
    auto host = std::make_shared<FolderHost>(session.directory() / "Pictures");
    auto capture = std::make_shared<TimedCapture>(TimedCapture::Services{
        scheduler, stills, codec, toasts, reveal, assembler, [&] { return std::optional(screen); }});

    CaptureRequest request;
    request.mode = CaptureMode::timelapse;
    request.interval = 0.5;
    // Two seconds at one still every half second make 2 / 0.5 = 4 stills, the number expected
    // below.
    request.duration = 2;
    request.assembly = TimelapseAssembly::gif;
    // Only queued here: the capture starts once the main loop runs. The references it captures
    // hold because that loop runs inside this function.
    scheduler.mainQueue()->async([&] { capture->start(request, host); });
    // Waits for the assembly's toast, at most a minute on a busy machine.
    const auto deadline = scheduler.uptime() + platform::seconds(60);
    WaitInProgress assembly("the assembly's toast", std::chrono::seconds(60), {});
    // Polls on the main queue. "Frames saved" ends the wait too, so that outcome fails the check
    // below at once instead of after a full minute.
    auto watch = scheduler.scheduleRepeating(scheduler.mainQueue(), platform::seconds(0.05), [&] {
        const bool built = !messages.empty() && (messages.back() == "GIF saved" || messages.back() == "Frames saved");
        if (built || scheduler.uptime() > deadline || assembly.givenUp())
            scheduler.stopMainLoop();
    });
    // Blocks until the watch stops the loop, whether the toast came or the time ran out. The
    // checks after it tell the two apart.
    scheduler.runMainLoop();
    // The watch refers to locals of this function, so it is cancelled before they go.
    watch.cancel();

    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "GIF saved");
    EXPECT_EQ(capture->captured.get(), 4);
    const auto folder = session.directory() / "Pictures" / "Tervalin Timed Capture 2026-12-13 at 12.00.00";
    std::vector<std::filesystem::path> pngs;
    std::vector<std::filesystem::path> gifs;
    // Whatever is not a PNG is counted as a GIF, so a stray file in the folder would also fail the
    // count below.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        (entry.path().extension() == ".png" ? pngs : gifs).push_back(entry.path());
    ASSERT_EQ(pngs.size(), 4u);
    ASSERT_EQ(gifs.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(gifs.front().filename().string().rfind("Timelapse ", 0), 0u);

    // Directory order is unspecified, so this may be any of the four stills. Each should show the
    // window.
    const auto still = codec.decode(readFile(pngs.front()));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->width, x.width_in_pixels);
    EXPECT_EQ(still->height, x.height_in_pixels);
    // The decoded pixel includes an opaque alpha byte, which the screen pixel compared earlier did
    // not have.
    EXPECT_EQ(still->pixel(300, 250), 0xFFCC2233u) << "the window is in the still";

    const auto gif = app::testing::readGif(gifs.front());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->frames, 4);
    // In a GIF a loop count of 0 means that it repeats without end.
    EXPECT_EQ(gif->loopCount, 0);
    EXPECT_EQ(reveal.requests().size(), 1u);
}

} // namespace
} // namespace tervalin::testing
