// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace platform {

inline void PrintTo(const InputEvent& event, std::ostream* out)
{
    *out << "{type " << static_cast<unsigned>(event.type()) << ", key "
         << event.integerValueField(InputEventField::keyboardEventKeycode) << ", flags 0x" << std::hex << event.flags()
         << std::dec << ", at (" << event.location().x << ", " << event.location().y << ")}";
}

inline void PrintTo(const SimInputRecord& record, std::ostream* out)
{
    *out << (record.fate == SimEventFate::delivered ? "delivered " : "swallowed ")
         << (record.origin == SimEventOrigin::device ? "device " : "posted ");
    PrintTo(record.event, out);
}

} // namespace platform

namespace tervalin::input_agent::testing {

constexpr platform::Duration waitLimit = std::chrono::seconds(10);
constexpr pid_t finderPID = 301;
constexpr pid_t previewPID = 302;

inline const platform::RunningApplication finderApp{"com.apple.finder", "Finder", finderPID};
inline const platform::RunningApplication previewApp{"com.apple.Preview", "Preview", previewPID};

// Windows mode on, the kill switch off, Finder in front, every Finder option
// at its default (all the ones these stages read are on).
inline vantrel::core::EffectiveConfig finderConfig()
{
    vantrel::core::EffectiveConfig cfg;
    cfg.windowsMode = true;
    cfg.frontmostBundleID = "com.apple.finder";
    return cfg;
}

inline std::string text(const char* value) { return value; }

inline platform::SimAccessibilityAttributes framed(
    const char* role, platform::AccessibilityFrame frame, platform::SimAccessibilityAttributes more = {})
{
    more.emplace("AXRole", text(role));
    more.emplace("AXPosition", frame.origin);
    more.emplace("AXSize", frame.size);
    return more;
}

// A Finder window as Finder shows one: a toolbar with the back button and
// the folder name in the middle, above a list of files whose rows hold a
// name cell, which holds the text field of a rename.
struct FinderWindow {
    platform::AccessibilityElement window;
    platform::AccessibilityElement toolbar;
    platform::AccessibilityElement backButton;
    platform::AccessibilityElement titleText;
    platform::AccessibilityElement list;
    platform::AccessibilityElement row;
    platform::AccessibilityElement nameField;

    static constexpr platform::AccessibilityFrame windowFrame{{200, 100}, {900, 600}};
    static constexpr platform::AccessibilityPoint onTitle{640, 124};
    static constexpr platform::AccessibilityPoint onRow{300, 170};

    static FinderWindow add(platform::SimAccessibility& ax, const platform::AccessibilityElement& finder,
                            const char* title = "Documents")
    {
        auto window = ax.addElement(finder, framed("AXWindow", windowFrame, {{"AXTitle", text(title)}}));
        auto toolbar = ax.addElement(window, framed("AXToolbar", {{200, 100}, {900, 52}}));
        auto backButton = ax.addElement(toolbar, framed("AXButton", {{210, 112}, {30, 24}}));
        auto titleText =
            ax.addElement(toolbar, framed("AXStaticText", {{600, 115}, {80, 18}}, {{"AXValue", text(title)}}));
        auto list = ax.addElement(window, framed("AXOutline", {{200, 152}, {900, 548}}));
        auto row = ax.addElement(list, framed("AXRow", {{200, 160}, {900, 20}}));
        auto cell = ax.addElement(row, framed("AXCell", {{220, 160}, {200, 20}}));
        auto nameField = ax.addElement(cell, framed("AXTextField", {{240, 160}, {150, 20}}));
        return {window, toolbar, backButton, titleText, list, row, nameField};
    }
};

// A thread that runs a run loop, as the agent's tap thread does.
class TapThread {
public:
    TapThread() : thread_([this] { loop_->run(); }) {}
    ~TapThread()
    {
        loop_->shutDown();
        thread_.join();
    }
    const std::shared_ptr<platform::RunLoop>& loop() const { return loop_; }

private:
    std::shared_ptr<platform::RunLoop> loop_ = std::make_shared<platform::RunLoop>();
    std::thread thread_;
};

// A simulated session for one test: virtual time for the queues, the
// desktop with its Accessibility trees, and a tap on a real thread whose
// callback the test supplies with the configuration of the moment.
struct FinderWorld {
    using Stage = std::function<platform::InputEvent*(
        platform::InputEventType, platform::InputEvent&, const vantrel::core::EffectiveConfig&)>;

    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimWorkspace workspace;
    platform::SimAccessibility accessibility{trust, workspace};
    platform::SimInputSystem input{trust};
    TapThread tapThread;
    std::shared_ptr<platform::EventTap> tap;

    std::mutex configMutex;
    vantrel::core::EffectiveConfig config = finderConfig();

    void setConfig(const vantrel::core::EffectiveConfig& cfg)
    {
        std::lock_guard lock(configMutex);
        config = cfg;
    }
    vantrel::core::EffectiveConfig currentConfig()
    {
        std::lock_guard lock(configMutex);
        return config;
    }

    // Taps clicks and keys and runs `stage` on each with the current
    // configuration.
    void installTap(Stage stage)
    {
        using platform::InputEventType;
        const auto mask = platform::inputEventMaskBit(InputEventType::leftMouseDown) |
            platform::inputEventMaskBit(InputEventType::leftMouseUp) |
            platform::inputEventMaskBit(InputEventType::leftMouseDragged) |
            platform::inputEventMaskBit(InputEventType::keyDown) | platform::inputEventMaskBit(InputEventType::keyUp);
        tap = input.createSessionEventTap(
            mask, [this, stage = std::move(stage)](InputEventType type, platform::InputEvent& event) {
                return stage(type, event, currentConfig());
            });
        ASSERT_TRUE(tap);
        ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    }

    // Sends the events from the user's devices and lets everything they
    // cause run: the tap, the queued work in virtual time, and whatever that
    // work posted.
    void play(const std::vector<platform::InputEvent>& events)
    {
        input.send(events);
        ASSERT_TRUE(input.waitUntilIdle(waitLimit));
        scheduler.runUntilIdle();
        ASSERT_TRUE(input.waitUntilIdle(waitLimit));
    }
};

} // namespace tervalin::input_agent::testing
