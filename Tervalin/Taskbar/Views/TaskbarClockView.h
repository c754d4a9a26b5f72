// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QTimer;

namespace tervalin::app {

// The time and date at the end of the strip, in two lines: the time in the
// locale's short form, the date in its short form. Wide (86 x 38,
// trailing-aligned) at the bottom of the screen, compact (68 x 46, centred)
// in a side strip. It shows the time of each tick of a 1-second timer that
// starts with the view; a long text never widens it. It only displays: the
// strip's button around it opens the tray. Main thread only.
class TaskbarClockView : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit TaskbarClockView(bool compact, QWidget* parent = nullptr, Clock clock = {});

    bool isCompact() const { return compact_; }
    QString timeText() const { return time_; }
    QString dateText() const { return date_; }
    // Re-renders with the clock's time now; the timer calls it every second.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_;
    Clock clock_;
    QString time_;
    QString date_;
    QTimer* timer_;
};

} // namespace tervalin::app
