// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/WindowAgentLine.h"

#include "FakeWindowAgent.h"
#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/Notify.h"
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
         << std::dec << ", repeat " << event.integerValueField(InputEventField::keyboardEventAutorepeat) << ", at ("
         << event.location().x << ", " << event.location().y << ")}";
}

inline void PrintTo(const SimInputRecord& record, std::ostream* out)
{
    *out << (record.fate == SimEventFate::delivered ? "delivered " : "swallowed ");
    PrintTo(record.event, out);
}

} // namespace platform

namespace tervalin::input_agent::testing {

constexpr platform::Duration waitLimit = std::chrono::seconds(10);

constexpr std::uint64_t shift = platform::InputEventFlags::shift;
constexpr std::uint64_t ctrl = platform::InputEventFlags::control;
constexpr std::uint64_t opt = platform::InputEventFlags::alternate;
constexpr std::uint64_t cmd = platform::InputEventFlags::command;
constexpr std::uint64_t fn = platform::InputEventFlags::secondaryFn;

inline platform::InputEvent key(std::int64_t code, bool down, std::uint64_t flags = 0, bool autorepeat = false)
{
    auto event = platform::InputEvent::keyboard(static_cast<std::uint16_t>(code), down, flags);
    event.setIntegerValueField(platform::InputEventField::keyboardEventKeycode, code);
    event.setIntegerValueField(platform::InputEventField::keyboardEventAutorepeat, autorepeat ? 1 : 0);
    return event;
}
inline platform::InputEvent down(std::int64_t code, std::uint64_t flags = 0) { return key(code, true, flags); }
inline platform::InputEvent repeat(std::int64_t code, std::uint64_t flags = 0) { return key(code, true, flags, true); }
inline platform::InputEvent up(std::int64_t code, std::uint64_t flags = 0) { return key(code, false, flags); }

inline platform::InputEvent flagsChanged(std::uint64_t flags)
{
    platform::InputEvent event(platform::InputEventType::flagsChanged);
    event.setFlags(flags);
    return event;
}

inline platform::InputEvent mouse(platform::InputEventType type, double x, double y, std::uint64_t flags = 0)
{
    return platform::InputEvent::mouse(type, {x, y}, flags);
}

// Windows mode on, the kill switch off, every feature at its default.
inline vantrel::core::EffectiveConfig windowsConfig()
{
    vantrel::core::EffectiveConfig cfg;
    cfg.windowsMode = true;
    return cfg;
}

// Every post, in order; posts never coalesce here.
class PostLog final : public platform::Notify {
public:
    void post(std::string_view name) override
    {
        std::lock_guard lock(mutex_);
        posts_.emplace_back(name);
    }
    [[nodiscard]] platform::Subscription registerHandler(std::string, std::shared_ptr<platform::Queue>,
                                                         std::function<void()>) override
    {
        return {};
    }
    std::vector<std::string> posts() const
    {
        std::lock_guard lock(mutex_);
        return posts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> posts_;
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
    TapThread(const TapThread&) = delete;
    TapThread& operator=(const TapThread&) = delete;
    const std::shared_ptr<platform::RunLoop>& loop() const { return loop_; }

private:
    std::shared_ptr<platform::RunLoop> loop_ = std::make_shared<platform::RunLoop>();
    std::thread thread_;
};

// A simulated session for one stage: virtual time for the queues, the
// desktop with its window server, Dock and Accessibility trees, the window
// agent in-process behind every line, and a tap on a real thread that runs
// the stage on each event with the configuration of the moment.
struct HotKeyWorld {
    // Returns true when the event is consumed.
    using Stage = std::function<bool(platform::InputEventType, platform::InputEvent&,
                                     const vantrel::core::EffectiveConfig&)>;

    platform::VirtualScheduler scheduler;
    PostLog notify;
    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimWorkspace workspace;
    platform::SimAccessibility accessibility{trust, workspace};
    platform::SimWindowServerList windowServer;
    platform::SimInputSystem input{trust};
    std::shared_ptr<vantrel::ipc::testing::FakeWindowAgent> windowAgent =
        std::make_shared<vantrel::ipc::testing::FakeWindowAgent>();
    // Every line leads straight to the fake window agent.
    WindowAgentLineFactory windowAgentLines = [agent = windowAgent](std::shared_ptr<platform::Queue>) {
        return WindowAgentLine([agent] { return agent; });
    };
    TapThread tapThread;
    std::shared_ptr<platform::EventTap> tap;

    std::mutex configMutex;
    vantrel::core::EffectiveConfig config = windowsConfig();

    void setConfig(const vantrel::core::EffectiveConfig& cfg)
    {
        std::lock_guard lock(configMutex);
        config = cfg;
    }
    void changeConfig(const std::function<void(vantrel::core::EffectiveConfig&)>& change)
    {
        std::lock_guard lock(configMutex);
        change(config);
    }
    vantrel::core::EffectiveConfig currentConfig()
    {
        std::lock_guard lock(configMutex);
        return config;
    }

    // Taps every kind of event the stages look at.
    void installTap(Stage stage)
    {
        using platform::InputEventType;
        platform::InputEventMask mask = 0;
        for (auto type : {InputEventType::leftMouseDown, InputEventType::leftMouseUp, InputEventType::leftMouseDragged,
                          InputEventType::keyDown, InputEventType::keyUp, InputEventType::flagsChanged,
                          InputEventType::systemDefined, InputEventType::otherMouseDown, InputEventType::otherMouseUp})
            mask |= platform::inputEventMaskBit(type);
        tap = input.createSessionEventTap(
            mask, [this, stage = std::move(stage)](InputEventType type, platform::InputEvent& event) {
                return stage(type, event, currentConfig()) ? nullptr : &event;
            });
        ASSERT_TRUE(tap);
        ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    }

    // Sends the events from the user's devices and lets everything they
    // cause run: the tap, then the queued work in virtual time.
    void play(const std::vector<platform::InputEvent>& events)
    {
        input.send(events);
        ASSERT_TRUE(input.waitUntilIdle(waitLimit));
        scheduler.runUntilIdle();
    }

    // What reached the applications: true for each event swallowed.
    std::vector<bool> swallowed() const
    {
        std::vector<bool> result;
        for (const auto& record : input.records())
            result.push_back(record.fate == platform::SimEventFate::swallowed);
        return result;
    }

    // Every call the window agent received, as "selector argument" lines.
    std::vector<std::string> windowAgentCalls() const
    {
        std::vector<std::string> lines;
        for (const auto& call : windowAgent->calls())
            lines.push_back(vantrel::ipc::testing::describe(call));
        return lines;
    }
};

} // namespace tervalin::input_agent::testing
