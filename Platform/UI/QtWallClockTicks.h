// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace platform {

// Calls back as the wall clock passes each whole `period` (a minute for a
// clock that shows hours and minutes), and at once when the clock is set:
// a time server's step, the user's change, or a wake from sleep past the
// next tick; and at once when the local time zone changes, which sets no
// clock but changes every local time shown (QtTimeZoneWatch on the file
// that holds it; Qt reads the zone anew at each local time it gives).
// Between the ticks nothing wakes: the kernel's real-time timer (timerfd)
// keeps the time, so a clock that shows minutes redraws once a minute and
// never runs late after a sleep. Where no such timer can be made it falls
// back on a timer of one second. Main thread only; the ticks end with the
// object.
class QtWallClockTicks : public QObject {
public:
    // The file that holds the local time zone.
    static constexpr const char* localTimeZoneFile = "/etc/localtime";

    QtWallClockTicks(std::chrono::seconds period, std::function<void()> tick, QObject* parent = nullptr,
                     const std::filesystem::path& zoneFile = localTimeZoneFile);
    ~QtWallClockTicks() override;
    QtWallClockTicks(const QtWallClockTicks&) = delete;
    QtWallClockTicks& operator=(const QtWallClockTicks&) = delete;

    // The first whole period after `now`, counted from the epoch (whole
    // minutes of UTC are whole minutes of every time zone in use).
    static std::chrono::system_clock::time_point nextTick(std::chrono::system_clock::time_point now,
                                                          std::chrono::seconds period);

private:
    // Arms the timer for the next whole period and then every period.
    bool arm();
    void expired();

    std::chrono::seconds period_;
    std::function<void()> tick_;
    int timer_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* fallback_ = nullptr;
};

} // namespace platform
