// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::seconds;

// A panel that writes down what was done to it and when; its fade-out ends
// after its duration on the virtual clock.
struct PanelLog {
    // One log shared by the panels of a test, so that the order of events between an old and a new
    // panel can be seen.
    std::vector<std::string> events;
};

class RecordingPanel final : public ToastPanel {
public:
    // Holds references to the log and the scheduler, which must outlive the panel.
    RecordingPanel(int number, PanelLog& log, platform::VirtualScheduler& scheduler)
        : number_(number), log_(log), scheduler_(scheduler)
    {
    }
    void orderFront(const std::string& message, const std::string&) override { note("front " + message); }
    void fadeIn(platform::Duration duration) override { note("fade in " + text(duration)); }
    void fadeOut(platform::Duration duration, std::function<void()> done) override
    {
        note("fade out " + text(duration));
        // done is passed on rather than called here, so the controller learns of the end of the
        // fade only when the clock has moved on by the duration.
        pending_ = scheduler_.mainQueue()->asyncAfter(duration, std::move(done));
    }
    void orderOut() override { note("out"); }

private:
    static std::string text(platform::Duration duration)
    {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + "ms";
    }
    void note(const std::string& what)
    {
        // An entry reads as time in milliseconds, panel number and event, such as "1800 #1 fade
        // out 300ms".
        const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.uptime()).count();
        log_.events.push_back(std::to_string(at) + " #" + std::to_string(number_) + " " + what);
    }

    int number_;
    PanelLog& log_;
    platform::VirtualScheduler& scheduler_;
    platform::WorkItem pending_;
};

class ToastControllerTest : public ::testing::Test {
protected:
    platform::VirtualScheduler scheduler;
    PanelLog log;
    // Raised before use in the factory, so the first panel is #1 and a replacement is #2.
    int made = 0;
    // Declared last, so the controller goes first on teardown, while the log and the scheduler its
    // panels refer to still exist.
    ToastController toasts{scheduler.mainQueue(),
                           [this] { return std::make_unique<RecordingPanel>(++made, log, scheduler); }};
};

TEST_F(ToastControllerTest, FadesInStaysItsDurationAndFadesOut)
{
    toasts.present("Saved to Desktop", "checkmark.circle.fill", seconds(1.8));
    EXPECT_TRUE(toasts.isShowing());
    // 10 ms short of the end. The 1.8 s count from present and include the 180 ms of fading in.
    scheduler.advance(seconds(1.79));
    EXPECT_EQ(log.events, (std::vector<std::string>{"0 #1 front Saved to Desktop", "0 #1 fade in 180ms"}));
    scheduler.advance(seconds(0.01));
    EXPECT_EQ(log.events.back(), "1800 #1 fade out 300ms");
    // The toast still counts as showing while it fades; it is over only when the panel is ordered
    // out at 2100 ms.
    EXPECT_TRUE(toasts.isShowing());
    scheduler.advance(seconds(0.3));
    EXPECT_EQ(log.events.back(), "2100 #1 out");
    EXPECT_FALSE(toasts.isShowing());
}

TEST_F(ToastControllerTest, ANewToastReplacesTheOldOneAtOnceAndStaysItsFullTime)
{
    toasts.present("first", "checkmark.circle.fill", seconds(1.8));
    scheduler.advance(seconds(0.5));
    // The first panel goes out at 500 ms without a fade. Its own end at 1800 ms must not touch the
    // second, which fades at 500 + 1800 = 2300 ms.
    toasts.present("second", "checkmark.circle.fill", seconds(1.8));
    scheduler.advance(seconds(5));
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "0 #1 front first",
                              "0 #1 fade in 180ms",
                              "500 #1 out",
                              "500 #2 front second",
                              "500 #2 fade in 180ms",
                              "2300 #2 fade out 300ms",
                              "2600 #2 out",
                          }));
    EXPECT_FALSE(toasts.isShowing());
}

TEST_F(ToastControllerTest, ACaptureHidesTheToastAtOnceForGood)
{
    // With no toast up this writes nothing to the log, and it does not hold back the toast
    // presented next.
    toasts.hideForCapture();
    toasts.present("Saved to Desktop", "checkmark.circle.fill", seconds(1.8));
    scheduler.advance(seconds(1));
    toasts.hideForCapture();
    EXPECT_FALSE(toasts.isShowing());
    scheduler.advance(seconds(5));
    EXPECT_EQ(log.events.back(), "1000 #1 out");
    // Front, fade in and out, nothing more: the fade due at 1800 ms no longer happens, although
    // the clock runs on to 6 s.
    EXPECT_EQ(log.events.size(), 3u);
}

} // namespace
} // namespace tervalin::app
