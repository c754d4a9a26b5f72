// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace platform {
class QtWallClockTicks;
}

namespace tervalin::app {

// The time and date at the end of the strip, in two lines: the time in the
// locale's short form, in hours and minutes (the C locale's short form
// carries seconds, which the strip leaves out), the date in its short
// form. Wide (86 x 38, trailing-aligned) at the bottom of the screen,
// compact (68 x 46, centred) in a side strip. It re-renders as each minute
// of the wall clock begins, when the clock is set and when the time zone
// changes (platform::QtWallClockTicks), and at no other time; a long text
// never widens it. It only displays: the strip's button around it opens the
// tray. Main thread only.
class TaskbarClockView : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // `clock`: the local time now (empty: the system's); `zoneFile`: the
    // file that holds its time zone (empty: the system's).
    explicit TaskbarClockView(bool compact, QWidget* parent = nullptr, Clock clock = {},
                              const std::filesystem::path& zoneFile = {});

    bool isCompact() const { return compact_; }
    QString timeText() const { return time_; }
    QString dateText() const { return date_; }
    // Re-renders with the clock's time now; called at every minute's start.
    void tick();
    // The locale's short time format without its seconds.
    static QString hoursAndMinutes(const QString& format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_;
    Clock clock_;
    QString time_;
    QString date_;
    platform::QtWallClockTicks* ticks_;
};

} // namespace tervalin::app
