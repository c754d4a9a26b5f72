// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/TrayCalendar.h"
#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

namespace vantrel::design {
class DesignLabel;
}

namespace tervalin::app {

class TrayCalendarDayCell;
class TraySymbolButton;

// The flyout's month: its title and today's date, back, Today and forward,
// and the grid of whole weeks from the locale's first weekday with today
// marked. It keeps the month it shows; every new card starts at today's.
// The calendar comes from `makeCalendar` each time the card is drawn anew,
// so today is the date of that moment.
class TrayCalendarCard : public TrayCard {
    Q_OBJECT

public:
    explicit TrayCalendarCard(std::function<TrayCalendar()> makeCalendar, QWidget* parent = nullptr);

    std::chrono::year_month_day displayedMonth() const { return displayedMonth_; }
    void shiftMonth(int months);
    void showCurrentMonth();

    // What the grid shows now, headings first.
    QStringList headingTexts() const;
    std::vector<TrayCalendarDay> shownDays() const { return days_; }
    QString titleText() const;
    QString todayText() const;
    TraySymbolButton& backButton() const { return *back_; }
    TraySymbolButton& todayButton() const { return *today_; }
    TraySymbolButton& forwardButton() const { return *forward_; }

private:
    void refresh();

    std::function<TrayCalendar()> makeCalendar_;
    std::chrono::year_month_day displayedMonth_;
    std::vector<TrayCalendarDay> days_;
    vantrel::design::DesignLabel* title_;
    vantrel::design::DesignLabel* todayLine_;
    TraySymbolButton* back_;
    TraySymbolButton* today_;
    TraySymbolButton* forward_;
    std::vector<vantrel::design::DesignLabel*> headings_;
    std::vector<TrayCalendarDayCell*> cells_;
};

// One day of the grid: its number in a 26 pt circle, accent-filled for
// today, dimmed for the neighbouring months' days.
class TrayCalendarDayCell : public QWidget {
    Q_OBJECT

public:
    explicit TrayCalendarDayCell(QWidget* parent = nullptr);

    void setDay(const TrayCalendarDay& day);
    const TrayCalendarDay& day() const { return day_; }

    QSize sizeHint() const override { return {22, 26}; }
    QSize minimumSizeHint() const override { return {22, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrayCalendarDay day_;
};

} // namespace tervalin::app
