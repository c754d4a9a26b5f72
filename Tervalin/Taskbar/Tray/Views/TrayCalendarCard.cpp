// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayCalendarCard.h"

#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tervalin::app {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// Builds a month grid once and refills it in place whenever the month changes. The constructor
// creates the header, seven headings and 42 day cells; refresh then asks makeCalendar_ for a
// calendar, writes the texts and gives each day to the cell at the same index, hiding the cells
// left over. The back, Today and forward buttons change displayedMonth_ and then call refresh, so
// that field decides which month is drawn. A day cell paints itself from the day it last received.
constexpr int maximumCells = 42;

TrayCardStyle calendarCardStyle()
{
    return {12, DesignColor::semantic(SemanticStyle::primary, 0.05), DesignColor::semantic(SemanticStyle::secondary, 0.12),
            0.8};
}

} // namespace

// makeCalendar_ is declared before displayedMonth_ and so is initialised first, which matters
// because the initialiser of displayedMonth_ calls it. The function must not be empty, as calling
// an empty std::function throws. The labels and buttons start without a parent and get this card
// as theirs through the layouts.
TrayCalendarCard::TrayCalendarCard(std::function<TrayCalendar()> makeCalendar, QWidget* parent)
    : TrayCard(calendarCardStyle(), parent), makeCalendar_(std::move(makeCalendar)),
      displayedMonth_(makeCalendar_().today()),
      title_(new DesignLabel({}, FontToken{14, FontWeight::semibold}, DesignColor::semantic(SemanticStyle::primary))),
      todayLine_(new DesignLabel({}, FontToken{11, FontWeight::regular},
                                 DesignColor::semantic(SemanticStyle::secondary))),
      back_(new TraySymbolButton(QStringLiteral("chevron.left"), 11, 18, DesignColor::semantic(SemanticStyle::primary))),
      today_(new TraySymbolButton(QStringLiteral("smallcircle.filled.circle"), 11, 18,
                                  DesignColor::semantic(SemanticStyle::primary))),
      forward_(new TraySymbolButton(QStringLiteral("chevron.right"), 11, 18,
                                    DesignColor::semantic(SemanticStyle::primary)))
{
    setObjectName(QStringLiteral("TrayCalendarCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(title_);
    titles->addWidget(todayLine_);
    header->addLayout(titles);
    header->addStretch(1);
    today_->setToolTip(QStringLiteral("Today"));
    today_->setAccessibleName(QStringLiteral("Today"));
    back_->setAccessibleName(QStringLiteral("Previous month"));
    forward_->setAccessibleName(QStringLiteral("Next month"));
    header->addWidget(back_);
    header->addWidget(today_);
    header->addWidget(forward_);
    column->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    for (int columnIndex = 0; columnIndex < 7; ++columnIndex) {
        auto* heading = new DesignLabel({}, FontToken{9, FontWeight::semibold},
                                        DesignColor::semantic(SemanticStyle::secondary));
        heading->setAlignment(Qt::AlignCenter);
        heading->setFixedHeight(16);
        heading->setMinimumWidth(22);
        grid->addWidget(heading, 0, columnIndex);
        grid->setColumnStretch(columnIndex, 1);
        headings_.push_back(heading);
    }
    // Six rows of seven cover the longest case: a 31-day month starting in the last column needs 6
    // + 31 = 37 places, more than the 35 of five rows. Row 0 belongs to the headings, so index 16
    // lands in row 1 + 2 = 3, column 2.
    for (int index = 0; index < maximumCells; ++index) {
        auto* cell = new TrayCalendarDayCell;
        grid->addWidget(cell, 1 + index / 7, index % 7);
        cells_.push_back(cell);
    }
    column->addLayout(grid);

    connect(back_, &QAbstractButton::clicked, this, [this] { shiftMonth(-1); });
    connect(today_, &QAbstractButton::clicked, this, [this] { showCurrentMonth(); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { shiftMonth(1); });
    refresh();
}

void TrayCalendarCard::shiftMonth(int months)
{
    displayedMonth_ = TrayCalendar::shiftMonth(displayedMonth_, months);
    refresh();
}

void TrayCalendarCard::showCurrentMonth()
{
    // A fresh calendar is made here, so the jump goes to the date of the click and not to the one
    // the card was built with.
    displayedMonth_ = makeCalendar_().today();
    refresh();
}

void TrayCalendarCard::refresh()
{
    // One calendar serves the whole pass, so the title, today's line and the marked day agree even
    // if midnight falls in between.
    const TrayCalendar calendar = makeCalendar_();
    title_->setText(QString::fromStdString(calendar.monthTitle(displayedMonth_)));
    todayLine_->setText(QString::fromStdString(calendar.todayLine()));
    const auto symbols = calendar.weekdaySymbols();
    // The loop runs over the seven headings, so symbols must hold at least that many entries.
    for (std::size_t column = 0; column < headings_.size(); ++column)
        headings_[column]->setText(QString::fromStdString(symbols[column]));
    days_ = calendar.monthDays(displayedMonth_);
    // With 35 days, cells 35 to 41 are hidden. A hidden cell keeps its old day until a longer
    // month uses it again.
    for (std::size_t index = 0; index < cells_.size(); ++index) {
        const bool used = index < days_.size();
        if (used)
            cells_[index]->setDay(days_[index]);
        cells_[index]->setVisible(used);
    }
}

QStringList TrayCalendarCard::headingTexts() const
{
    QStringList texts;
    for (const auto* heading : headings_)
        texts << heading->text();
    return texts;
}

QString TrayCalendarCard::titleText() const { return title_->text(); }
QString TrayCalendarCard::todayText() const { return todayLine_->text(); }

TrayCalendarDayCell::TrayCalendarDayCell(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TrayCalendarDayCell::setDay(const TrayCalendarDay& day)
{
    // An equal day skips the repaint, so a refresh that changes nothing in a cell costs it no
    // drawing.
    if (day == day_)
        return;
    day_ = day;
    setAccessibleName(QString::number(day.number));
    update();
}

void TrayCalendarDayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto appearance = vantrel::design::appearanceOf(*this);
    // The circle keeps its size of 26 and is centred in whatever width the grid gives: a cell 40
    // wide and 26 high puts it at x = 7, y = 0.
    const QRectF circle(QPointF((width() - 26) / 2.0, (height() - 26) / 2.0), QSizeF(26, 26));
    if (day_.isToday) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent));
        painter.drawEllipse(circle);
    }
    // White is kept for today, whose number stands on the accent fill; the other days take colours
    // that follow the appearance.
    QColor text = Qt::white;
    if (!day_.isToday) {
        text = day_.inDisplayedMonth
                   ? vantrel::design::semanticColor(SemanticStyle::primary, appearance)
                   : vantrel::design::resolve(DesignColor::semantic(SemanticStyle::secondary, 0.4), appearance);
    }
    QFont font = vantrel::design::fontFor(FontToken{11, day_.isToday ? FontWeight::semibold : FontWeight::medium});
    if (day_.isToday)
        font.setBold(true);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(circle, Qt::AlignCenter, QString::number(day_.number));
}

} // namespace tervalin::app
