// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtWallClockTicks.h"

#include "Platform/UI/QtTimeZoneWatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

timespec timespecOf(std::chrono::nanoseconds value)
{
    timespec spec{};
    spec.tv_sec = static_cast<time_t>(value.count() / 1'000'000'000);
    spec.tv_nsec = static_cast<long>(value.count() % 1'000'000'000);
    return spec;
}

} // namespace

QtWallClockTicks::QtWallClockTicks(std::chrono::seconds period, std::function<void()> tick, QObject* parent,
                                   const std::filesystem::path& zoneFile)
    : QObject(parent), period_(period), tick_(std::move(tick))
{
    new QtTimeZoneWatch(zoneFile, [this] { tick_(); }, this);
    timer_ = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (timer_ >= 0 && arm()) {
        notifier_ = new QSocketNotifier(timer_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { expired(); });
        return;
    }
    if (timer_ >= 0)
        ::close(timer_);
    timer_ = -1;
    fallback_ = new QTimer(this);
    fallback_->setInterval(std::chrono::seconds(1));
    connect(fallback_, &QTimer::timeout, this, [this] { tick_(); });
    fallback_->start();
}

QtWallClockTicks::~QtWallClockTicks()
{
    // The notifier goes first, with the children, never after its
    // descriptor.
    delete notifier_;
    if (timer_ >= 0)
        ::close(timer_);
}

std::chrono::system_clock::time_point QtWallClockTicks::nextTick(std::chrono::system_clock::time_point now,
                                                                 std::chrono::seconds period)
{
    const auto since = now.time_since_epoch();
    const auto whole = std::chrono::floor<std::chrono::seconds>(since) / period * period;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(whole + period));
}

bool QtWallClockTicks::arm()
{
    const auto next = nextTick(std::chrono::system_clock::now(), period_);
    itimerspec spec{};
    spec.it_value = timespecOf(std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()));
    spec.it_interval = timespecOf(period_);
    // A set clock ends the wait (the read fails with ECANCELED), so that the
    // ticks follow the new time.
    return ::timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void QtWallClockTicks::expired()
{
    std::uint64_t expirations = 0;
    const auto read = ::read(timer_, &expirations, sizeof expirations);
    if (read < 0 && errno == EAGAIN)
        return;
    // The clock was set: the time shown may be anything now, and the ticks
    // start again from it.
    if (read < 0 && errno == ECANCELED)
        arm();
    tick_();
}

} // namespace platform
