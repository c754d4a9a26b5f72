// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarClockView.h"

#include "Platform/UI/QtWallClockTicks.h"
#include "VantrelDesign/Appearance.h"

#include <QLocale>
#include <QPainter>

namespace tervalin::app {

using vantrel::design::SemanticStyle;

// The callback and the texts it fills are ready before `ticks_`, which is declared last and so
// built last. The closing tick() reads the clock at once, so both lines have text before the first
// paint instead of staying empty until the next minute begins.
TaskbarClockView::TaskbarClockView(bool compact, QWidget* parent, Clock clock, const std::filesystem::path& zoneFile)
    : QWidget(parent), compact_(compact), clock_(clock ? std::move(clock) : Clock([] {
                                                     return QDateTime::currentDateTime();
                                                 })),
      ticks_(new platform::QtWallClockTicks(
          std::chrono::minutes(1), [this] { tick(); }, this,
          zoneFile.empty() ? std::filesystem::path(platform::QtWallClockTicks::localTimeZoneFile) : zoneFile))
{
    setFixedSize(compact ? QSize(68, 46) : QSize(86, 38));
    // Clicks pass through to the button that holds the clock.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tick();
}

QString TaskbarClockView::hoursAndMinutes(const QString& format)
{
    // The seconds field, with the separator before it ("HH:mm:ss",
    // "h.mm.ss AP"); quoted text is left as it is.
    QString shortened;
    bool quoted = false;
    for (qsizetype index = 0; index < format.size(); ++index) {
        const QChar c = format[index];
        // A doubled quote, which stands for a literal one, flips the flag twice and so leaves it
        // as it was.
        if (c == u'\'') {
            quoted = !quoted;
            shortened += c;
            continue;
        }
        if (quoted || c != u's') {
            shortened += c;
            continue;
        }
        // Takes the rest of the run, so "ss" counts as one field and costs one separator, not two.
        while (index + 1 < format.size() && format[index + 1] == u's')
            ++index;
        // back() needs a non-empty string, and a format may begin with its seconds.
        if (!shortened.isEmpty() && (shortened.back() == u':' || shortened.back() == u'.'))
            shortened.chop(1);
    }
    return shortened;
}

void TaskbarClockView::tick()
{
    const QDateTime now = clock_();
    const QLocale locale = QLocale::system();
    QString time = locale.toString(now.time(), hoursAndMinutes(locale.timeFormat(QLocale::ShortFormat)));
    QString date = locale.toString(now.date(), QLocale::ShortFormat);
    // The same texts again need no repaint.
    if (time == time_ && date == date_)
        return;
    time_ = std::move(time);
    date_ = std::move(date);
    update();
}

void TaskbarClockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    QColor color = vantrel::design::semanticColor(SemanticStyle::primary, vantrel::design::appearanceOf(*this));
    // Scales the style's own alpha instead of replacing it.
    color.setAlphaF(color.alphaF() * 0.88f);
    painter.setPen(color);

    // Two lines 1 pt apart, centred as a block; clipped to the fixed frame.
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    const double top = (height() - (2 * lineHeight + 1)) / 2;
    const Qt::Alignment alignment = (compact_ ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    painter.setClipRect(rect());
    painter.drawText(QRectF(0, top, width(), lineHeight), alignment,
                     metrics.elidedText(time_, Qt::ElideRight, width()));
    painter.drawText(QRectF(0, top + lineHeight + 1, width(), lineHeight), alignment,
                     metrics.elidedText(date_, Qt::ElideRight, width()));
}

} // namespace tervalin::app
