// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtToastPanel.h"

#include "Platform/UI/DisplaySync.h"
#include "Platform/UI/FloatingPanel.h"
#include "Platform/UI/PlainText.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SymbolView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

#include <chrono>

namespace tervalin::app {

namespace {

// Room around the capsule for its shadow.
constexpr int shadowMargin = 10;

// The capsule with its outline and a soft shadow below it.
class ToastCapsule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The shadow is eight translucent capsules painted over each other, largest first. Each has
    // alpha 7 (0.25 * 255 / 8, truncated), and they overlap most near the capsule, so the shadow
    // darkens inwards. The largest grows by 4 on each side and sits 3 lower, reaching 7 below the
    // capsule, which fits in the shadowMargin of 10; a wider spread or offset needs a larger
    // margin or it is clipped.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
        const qreal radius = capsule.height() / 2;
        for (int step = 8; step > 0; --step) {
            QColor shadow(0, 0, 0, static_cast<int>(0.25 * 255 / 8));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            const QRectF spread = capsule.translated(0, 3).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0);
            painter.drawRoundedRect(spread, spread.height() / 2, spread.height() / 2);
        }
        painter.setBrush(QColor(40, 40, 42, 235));
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.12 * 255)), 0.5));
        painter.drawRoundedRect(capsule, radius, radius);
    }
};

} // namespace

QtToastPanel::QtToastPanel() : panel_(std::make_unique<platform::FloatingPanel>())
{
    // Unmanaged: a window manager's frame around it would catch the clicks
    // that its own empty input shape lets through.
    panel_->setWindowFlag(Qt::X11BypassWindowManagerHint);
    panel_->setWindowFlag(Qt::WindowTransparentForInput);
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel_->setWindowTitle(QStringLiteral("Tervalin Toast"));

    // The capsule widget fills the whole panel, shadow room included. Qt's parent links own it and
    // everything laid out inside it, so the panel's destruction frees them.
    auto* capsule = new ToastCapsule(panel_.get());
    auto* outer = new QHBoxLayout(panel_.get());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(capsule);

    auto* row = new QHBoxLayout(capsule);
    // Counted from the widget's edge, not the painted capsule's: 10 + 16 at the sides leaves 16
    // inside the visible outline, and 10 + 10 leaves 10 above and below.
    row->setContentsMargins(shadowMargin + 16, shadowMargin + 10, shadowMargin + 16, shadowMargin + 10);
    row->setSpacing(8);
    symbol_ = new platform::SymbolView(QString(), 14, QColor::fromRgbF(0.18f, 0.75f, 0.42f), capsule);
    message_ = new QLabel(capsule);
    // Toasts name files and folders.
    platform::showPlainText(*message_);
    QFont font = message_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    message_->setFont(font);
    message_->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(message_, 0, Qt::AlignVCenter);
}

QtToastPanel::~QtToastPanel()
{
    // Stopping a fade before its end does not emit finished, so its callback does not run during
    // destruction.
    if (animation_)
        animation_->stop();
}

void QtToastPanel::orderFront(const std::string& message, const std::string& symbol)
{
    symbol_->setSymbolName(QString::fromStdString(symbol));
    message_->setText(QString::fromStdString(message));
    // The new text and symbol must be set before this, since the size and the centred position
    // below derive from them.
    panel_->adjustSize();
    const QSize size = panel_->sizeHint();
    panel_->resize(size);
    // Laid out in the primary screen's own units, placed in its pixels.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // bottom() is inclusive, hence the + 1. With a free area of 1920 x 1040 at the origin and
        // a 200 x 60 panel, x is 959 - 100 = 859 and y is 980 - distanceAboveBottom. The panel's
        // height includes the shadow room, so the visible capsule ends 10 units higher still.
        const QRect frame(free.center().x() - size.width() / 2, free.bottom() + 1 - distanceAboveBottom - size.height(),
                          size.width(), size.height());
        platform::placeWindow(*panel_, platform::deviceRect(frame, *screen));
    }
    // Made transparent before it is shown, so it does not flash at full opacity; fadeIn() then
    // makes it visible.
    panel_->setWindowOpacity(0.0);
    panel_->orderFront();
}

// With no start value set, the fade begins at the current opacity: a fadeOut() that interrupts a
// fadeIn() at 0.6 runs from 0.6 to 0. The interrupted fade is stopped and deleted first, so two
// never drive the opacity at once and its callback is dropped.
void QtToastPanel::animateOpacity(platform::Duration duration, double to, std::function<void()> done)
{
    if (animation_)
        animation_->stop();
    delete animation_;
    animation_ = new QPropertyAnimation(panel_.get(), "windowOpacity");
    animation_->setDuration(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
    animation_->setEndValue(to);
    // An empty function is not connected, because calling it would throw.
    if (done)
        QObject::connect(animation_, &QPropertyAnimation::finished, animation_, std::move(done));
    animation_->start();
}

void QtToastPanel::fadeIn(platform::Duration duration)
{
    animateOpacity(duration, 1.0, {});
}

void QtToastPanel::fadeOut(platform::Duration duration, std::function<void()> done)
{
    animateOpacity(duration, 0.0, std::move(done));
}

void QtToastPanel::orderOut()
{
    // Keeps a running fade from changing the opacity, or calling its callback, after the panel is
    // hidden.
    if (animation_)
        animation_->stop();
    panel_->orderOut();
    // A still reads the screen through a connection of its own: the toast
    // must be unmapped on the server before this returns.
    platform::syncWithDisplayServer();
}

} // namespace tervalin::app
