// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/MainThreadWatch.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Times work on one thread as a stack of nested frames and reports what held it too long. Entering
// and leaving a frame push and pop the stack, and leaving subtracts CPU waits, event waits and
// separately measured inner frames from the wall time before deciding on a report. The stack, wait
// counter and idle total have no lock, so they belong to the watched thread. The string functions
// turn a stall into a log line and read its numbers back, sharing the constants below.
constexpr std::string_view stallPrefix = "Main thread stalled ";
constexpr std::string_view onCPUSuffix = " ms on one)";

long long milliseconds(Duration value)
{
    // The cast truncates, so 100.9 ms prints as 100.
    return std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
}

// The installed watch: kept alive here, and reachable without a lock from
// the one thread it watches.
std::mutex installed;
std::shared_ptr<MainThreadWatch> installedWatch;
thread_local MainThreadWatch* watchOfThisThread = nullptr;

} // namespace

std::string readableTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A failed demangling falls back to the mangled name. On success the buffer comes from malloc,
    // hence the copy and the free below.
    if (status != 0 || demangled == nullptr)
        return type.name();
    std::string name(demangled);
    std::free(demangled);
    return name;
}

std::string formatStall(const MainThreadStall& stall)
{
    std::string line = std::string(stallPrefix) + std::to_string(milliseconds(stall.stalled)) + " ms ("
                     + std::to_string(milliseconds(stall.wall)) + " ms wall, "
                     + std::to_string(milliseconds(stall.waitedForCPU)) + " ms waiting for a CPU, "
                     + std::to_string(milliseconds(stall.onCPU)) + std::string(onCPUSuffix) + " in " + stall.name;
    if (!stall.longestPart.empty())
        line += "; longest part " + std::to_string(milliseconds(stall.longestPartWall)) + " ms: " + stall.longestPart;
    return line;
}

std::optional<long long> stalledMillisecondsIn(std::string_view line)
{
    const auto at = line.find(stallPrefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(at + stallPrefix.size());
    long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // In "312 ms (480" parsing stops after 312 and the next three characters must be " ms". A line
    // cut off earlier gives nothing, since substr merely returns what is left.
    if (error != std::errc() || std::string_view(end, rest.data() + rest.size()).substr(0, 3) != " ms")
        return std::nullopt;
    return value;
}

std::optional<long long> onCPUMillisecondsIn(std::string_view line)
{
    if (line.find(stallPrefix) == std::string_view::npos)
        return std::nullopt;
    const auto end = line.find(onCPUSuffix);
    // For ", 290 ms on one)" the suffix starts right after 290, so the backward search from its
    // last digit finds the space before the number.
    const auto start = line.rfind(' ', end == std::string_view::npos ? 0 : end - 1);
    if (end == std::string_view::npos || start == std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    const auto [stop, error] = std::from_chars(line.data() + start + 1, line.data() + end, value);
    if (error != std::errc() || stop != line.data() + end)
        return std::nullopt;
    return value;
}

MainThreadWatch::MainThreadWatch(Clock clock, Report report, EventNames eventNames, Duration reportLimit)
    : clock_(std::move(clock)), report_(std::move(report)), eventNames_(std::move(eventNames)),
      reportLimit_(reportLimit)
{
}

MainThreadWatch::Frame::~Frame()
{
    // A moved-from frame has a null watch, so only its last holder closes it.
    if (watch_ != nullptr)
        watch_->leave(depth_);
}

void MainThreadWatch::install(std::shared_ptr<MainThreadWatch> watch)
{
    std::lock_guard lock(installed);
    watchOfThisThread = watch.get();
    installedWatch = std::move(watch);
}

MainThreadWatch* MainThreadWatch::current() { return watchOfThisThread; }

void MainThreadWatch::willWait()
{
    // Counted even when no wait is opened below: enter compares this number with the parent's to
    // recognise a nested event loop.
    ++waits_;
    // Between frames a wait is nobody's: only a wait inside work is kept.
    if (waiting_ || open_.empty())
        return;
    waiting_ = true;
    waitStart_ = clock_(true);
}

void MainThreadWatch::endWait()
{
    if (!waiting_)
        return;
    waiting_ = false;
    const ThreadTimes now = clock_(true);
    // The wake-up's own wait for a CPU is counted with the rest of the
    // thread's run-queue wait, not twice.
    idle_ += (now.wall - waitStart_.wall) - (now.runQueueWait - waitStart_.runQueueWait);
}

MainThreadWatch::Frame MainThreadWatch::enter(WorkName name, bool item)
{
    // The wait must be closed before idleAtOpen is taken, or its time would be subtracted from the
    // new frame as well.
    endWait();
    Open frame;
    frame.name = name;
    // Inside work that waited for events since it began, this runs from a
    // nested event loop: not part of that work.
    frame.separate = item || open_.empty() || open_.back().waitsAtOpen != waits_;
    frame.waitsAtOpen = waits_;
    frame.start = clock_(frame.separate);
    frame.idleAtOpen = idle_;
    open_.push_back(frame);
    return Frame(this, open_.size() - 1);
}

void MainThreadWatch::leave(std::size_t depth)
{
    endWait();
    // Frames are scopes; one left out of order ends the ones inside it too.
    while (open_.size() > depth + 1)
        leave(open_.size() - 1);
    // An outer frame that ended first has already closed this one.
    if (open_.size() != depth + 1)
        return;
    const Open frame = open_.back();
    open_.pop_back();
    const ThreadTimes end = clock_(frame.separate);
    const Duration wall = end.wall - frame.start.wall;
    Open* parent = open_.empty() ? nullptr : &open_.back();
    // This frame's time stays part of its parent, so only the separate totals travel up, to be
    // subtracted by the nearest separate frame around it.
    if (!frame.separate) {
        if (parent != nullptr) {
            parent->separateInside += frame.separateInside;
            parent->separateCPUInside += frame.separateCPUInside;
            if (wall > parent->longestPartWall) {
                parent->longestPartWall = wall;
                parent->longestPart = frame.name;
            }
        }
        return;
    }
    const Duration waited = end.runQueueWait - frame.start.runQueueWait;
    const Duration idle = idle_ - frame.idleAtOpen;
    // With 480 ms wall, 168 ms waited and nothing idle or separate, 312 ms remain; 200 ms of
    // separate work inside would leave 112.
    const Duration stalled = std::max(Duration::zero(), wall - waited - idle - frame.separateInside);
    const Duration onCPU = std::max(Duration::zero(), end.onCPU - frame.start.onCPU - frame.separateCPUInside);
    if (parent != nullptr) {
        // The stalled time is passed up, not the wall time: the CPU and event waits in here also
        // fall within the outer frame's own differences and would be subtracted twice.
        parent->separateInside += stalled + frame.separateInside;
        parent->separateCPUInside += onCPU + frame.separateCPUInside;
    }
    // A stall of exactly the limit is not reported.
    if (stalled <= reportLimit_ || !report_)
        return;
    MainThreadStall stall{describe(frame.name), stalled, wall, waited, onCPU};
    if (frame.longestPartWall > Duration::zero()) {
        stall.longestPart = describe(frame.longestPart);
        stall.longestPartWall = frame.longestPartWall;
    }
    report_(stall);
}

std::string MainThreadWatch::describe(const WorkName& name) const
{
    if (name.work != nullptr)
        return readableTypeName(*name.work);
    std::string text = eventNames_ ? eventNames_(name.event) : "event " + std::to_string(name.event);
    if (name.receiver != nullptr)
        text += " to " + readableTypeName(*name.receiver);
    return text;
}

std::function<void()> measuredOnMainThread(std::function<void()> work)
{
    if (!work)
        return work;
    // Read before the move below empties the function. Type information lives until the program
    // ends, so the pointer can be kept.
    const std::type_info* type = &work.target_type();
    return [type, work = std::move(work)] {
        MainThreadWatch* watch = MainThreadWatch::current();
        if (watch == nullptr)
            return work();
        // The frame needs a name to stay open until the work returns or throws.
        const auto frame = watch->enterItem(WorkName{type});
        work();
    };
}

} // namespace platform
