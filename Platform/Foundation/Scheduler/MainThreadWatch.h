// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

// A thread's clock at one moment: monotonic wall time, how long the thread
// has so far been runnable but left waiting for a CPU (the kernel's
// run-queue delay), and how long it has run on one. Wall time less that wait
// is what the thread itself spent: running, or blocked on something it
// called.
struct ThreadTimes {
    Duration wall{};
    Duration runQueueWait{};
    Duration onCPU{};
};

// What a piece of main-thread work is called in a report: the type of a
// queued closure (demangled, it names the function that made it), or the
// type of an object that got a toolkit event and the event's number.
struct WorkName {
    const std::type_info* work = nullptr;
    const std::type_info* receiver = nullptr;
    int event = 0;
};

// One piece of work that held the main thread too long.
struct MainThreadStall {
    std::string name;
    // Wall time less the time the thread waited for a CPU: a loaded machine
    // that does not schedule us is not our stall.
    Duration stalled{};
    Duration wall{};
    Duration waitedForCPU{};
    // What of it the thread ran on a CPU itself: the part no disk, peer or
    // lock that is slow on a busy machine can make long.
    Duration onCPU{};
    // The longest piece of work it called, when it called any.
    std::string longestPart{};
    Duration longestPartWall{};
};

// "Main thread stalled 312 ms (480 ms wall, 168 ms waiting for a CPU, 290 ms
// on one) in <name>; longest part 300 ms: <part>".
std::string formatStall(const MainThreadStall& stall);
// The stalled milliseconds of a line formatStall wrote, wherever it stands
// in a log line; none for any other line.
std::optional<long long> stalledMillisecondsIn(std::string_view line);
// The milliseconds on a CPU of such a line; none for any other line.
std::optional<long long> onCPUMillisecondsIn(std::string_view line);
// A closure type's readable name.
std::string readableTypeName(const std::type_info& type);

// Measures the work of a program's main thread, so that work which keeps
// the desktop from answering for longer than its report limit (100 ms unless
// told otherwise) is reported with its name and time.
//
// Work is measured in frames that nest as the work calls other work. A
// queued item is always measured on its own. A toolkit event is measured on
// its own when nothing else runs around it, or when it is delivered from an
// event loop that runs inside other work (a modal dialog): that loop waits
// for the user, and what waits is not stalled. Other work inside a frame
// counts as part of it, and the longest such part is named in its report.
// The time a frame spends waiting for events in a nested loop, and the time
// of the frames measured on their own inside it, are not its own.
//
// All members but install() and current() are called on the watched thread.
class MainThreadWatch {
public:
    static constexpr Duration defaultReportLimit = std::chrono::milliseconds(100);

    // `withWait`: whether the run-queue wait is wanted, which may cost a
    // system call; the wall time alone is cheap.
    using Clock = std::function<ThreadTimes(bool withWait)>;
    using Report = std::function<void(const MainThreadStall&)>;
    // The name of a toolkit event number.
    using EventNames = std::function<std::string(int)>;

    MainThreadWatch(Clock clock, Report report, EventNames eventNames = {},
                    Duration reportLimit = defaultReportLimit);
    MainThreadWatch(const MainThreadWatch&) = delete;
    MainThreadWatch& operator=(const MainThreadWatch&) = delete;

    // Open while the work runs; frames end in the reverse order of their
    // making, as scopes do.
    class Frame {
    public:
        Frame() = default;
        Frame(MainThreadWatch* watch, std::size_t depth) : watch_(watch), depth_(depth) {}
        Frame(Frame&& other) noexcept : watch_(std::exchange(other.watch_, nullptr)), depth_(other.depth_) {}
        Frame& operator=(Frame&&) = delete;
        ~Frame();

    private:
        MainThreadWatch* watch_ = nullptr;
        std::size_t depth_ = 0;
    };

    [[nodiscard]] Frame enterItem(WorkName name) { return enter(name, true); }
    [[nodiscard]] Frame enterEvent(WorkName name) { return enter(name, false); }
    // The thread is about to wait for events (in any event loop, nested or
    // not), and has done waiting. Whatever runs next ends the wait too.
    void willWait();
    void didWake() { endWait(); }

    // The process's watch, measuring the thread that installs it; none
    // uninstalls it. The watch lives at least until then.
    static void install(std::shared_ptr<MainThreadWatch> watch);
    // The installed watch when called on the watched thread; null on any
    // other thread or when none is installed. Costs a thread-local read.
    static MainThreadWatch* current();

private:
    struct Open {
        WorkName name;
        bool separate = false;
        std::uint64_t waitsAtOpen = 0;
        ThreadTimes start{};
        Duration idleAtOpen{};
        // What frames measured on their own inside this one stalled, and
        // ran on a CPU.
        Duration separateInside{};
        Duration separateCPUInside{};
        WorkName longestPart{};
        Duration longestPartWall{};
    };

    Frame enter(WorkName name, bool item);
    void leave(std::size_t depth);
    void endWait();
    std::string describe(const WorkName& name) const;

    Clock clock_;
    Report report_;
    EventNames eventNames_;
    Duration reportLimit_;
    std::vector<Open> open_;
    std::uint64_t waits_ = 0;
    bool waiting_ = false;
    ThreadTimes waitStart_{};
    // Time spent waiting for events inside open frames.
    Duration idle_{};
};

// Wraps queued work so that it runs in a frame of the installed watch,
// named after the work's own type (taken here, before any other wrapper
// hides it). Without a watch, or on another thread, the work just runs.
std::function<void()> measuredOnMainThread(std::function<void()> work);

} // namespace platform
