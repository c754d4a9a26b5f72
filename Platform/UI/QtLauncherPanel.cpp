// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtLauncherPanel.h"

#include "Platform/UI/FocusLossWatch.h"
#include "Platform/UI/QtDevicePixels.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

QtLauncherPanel::QtLauncherPanel(std::shared_ptr<Queue> mainQueue, QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainQueue_(std::move(mainQueue)),
      content_(content)
{
    setWindowTitle(QStringLiteral("Tervalin Launcher"));
    setObjectName(QStringLiteral("LauncherPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    focusLoss_ = std::make_unique<FocusLossWatch>(*this, [this] {
        if (resignKey_)
            resignKey_();
    });
}

QtLauncherPanel::~QtLauncherPanel() = default;

void QtLauncherPanel::setFrame(const DisplayRect& frame)
{
    frame_ = frame;
    QRect device = fromDisplay(frame, deviceDesktopSpace());
    // A screen too small for the content's least size: the panel grows
    // upwards, as far as the screen's top edge, and to both sides, so it
    // still stands above the strip where it can.
    const auto screens = deviceScreens();
    const DeviceScreen* home = deviceScreenAt(device.center(), screens);
    const double scale = home != nullptr ? home->scale : 1;
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const int leastWidth = static_cast<int>(std::ceil(least.width() * scale));
    const int leastHeight = static_cast<int>(std::ceil(least.height() * scale));
    if (device.height() < leastHeight) {
        const int highest = home != nullptr ? home->frame.top() : device.bottom() + 1 - leastHeight;
        device.setTop(std::max(device.bottom() + 1 - leastHeight, highest));
        device.setHeight(std::max(device.height(), leastHeight));
    }
    if (device.width() < leastWidth)
        device.adjust(-(leastWidth - device.width()) / 2, 0, (leastWidth - device.width() + 1) / 2, 0);
    placeWindow(*this, device);
}

void QtLauncherPanel::showEvent(QShowEvent* event)
{
    taskbarMark_.beforeMap();
    QWidget::showEvent(event);
}

bool QtLauncherPanel::isKey() const { return isActiveWindow() || focusLoss_->holdsFocus(); }

void QtLauncherPanel::orderFrontAndMakeKey()
{
    focusLoss_->expectFocus();
    // Asked for before the toolkit's show, which waits on the server: the
    // request goes out once the server has answered, after the map.
    activation_.activate(static_cast<std::uint32_t>(winId()));
    show();
    raise();
    activateWindow();
}

void QtLauncherPanel::orderOut()
{
    if (fade_)
        fade_->stop();
    hide();
}

void QtLauncherPanel::setIgnoresMouseEvents(bool ignores)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

bool QtLauncherPanel::fades() const { return activation_.compositorRunning(); }

void QtLauncherPanel::setAlpha(double alpha)
{
    if (fade_)
        fade_->stop();
    setWindowOpacity(fades() ? alpha : 1.0);
}

void QtLauncherPanel::fadeTo(double alpha, Duration duration, std::function<void()> completion)
{
    if (fade_)
        fade_->stop();
    const auto finish = [queue = mainQueue_, completion = std::move(completion)] {
        if (completion)
            queue->async(completion);
    };
    if (!fades()) {
        setWindowOpacity(1.0);
        finish();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(windowOpacity());
    animation->setEndValue(alpha);
    animation->setDuration(static_cast<int>(toSeconds(duration) * 1000));
    animation->setEasingCurve(alpha > windowOpacity() ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setWindowOpacity(value.toDouble()); });
    // A stopped fade (a newer one began) never completes: its token is
    // stale anyway.
    connect(animation, &QVariantAnimation::finished, this, finish);
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QtLauncherPanel::prepareContent()
{
    // Laid out and polished as a showing would, without mapping a window.
    ensurePolished();
    content_->ensurePolished();
    layout()->activate();
    content_->adjustSize();
    (void)winId();
}

void QtLauncherPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    background_.paint(painter, event->region());
}

void QtLauncherPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace platform
