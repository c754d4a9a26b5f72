// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/Views/QtCaptureHUDPanel.h"

#include "Platform/UI/FloatingPanel.h"
#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/SymbolView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Transparent room around the strip.
constexpr int outerMargin = 6;
constexpr qreal cornerRadius = 12;

// The strip's rounded, translucent body with its faint outline.
class HUDStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF body = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setBrush(QColor(40, 40, 42, 225));
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.10 * 255)), 0.5));
        painter.drawRoundedRect(body, cornerRadius, cornerRadius);
    }
};

// The red dot of a recording, 11 × 11.
class RecordingDot final : public QWidget {
public:
    explicit RecordingDot(QWidget* parent) : QWidget(parent) { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 59, 48));
        painter.drawEllipse(rect());
    }
};

QFont sizedFont(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QtCaptureHUDPanel::QtCaptureHUDPanel() : panel_(std::make_unique<platform::FloatingPanel>())
{
    panel_->setWindowTitle(QStringLiteral("Tervalin Capture HUD"));
}

QtCaptureHUDPanel::~QtCaptureHUDPanel() = default;

void QtCaptureHUDPanel::show(std::shared_ptr<CaptureHUD> hud, const std::optional<vantrel::core::Rect>& keepClearOf)
{
    orderOut();
    hud_ = std::move(hud);
    // The content is built for each run: its mode and total are fixed for
    // the run's life.
    delete panel_->layout();
    for (QWidget* child : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;

    auto* strip = new HUDStrip(panel_.get());
    auto* outer = new QHBoxLayout(panel_.get());
    outer->setContentsMargins(outerMargin, outerMargin, outerMargin, outerMargin);
    outer->addWidget(strip);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    if (hud_->mode() == CaptureMode::video) {
        row->addWidget(new RecordingDot(strip), 0, Qt::AlignVCenter);
    } else {
        symbol_ = new platform::SymbolView(QString::fromStdString(hud_->symbol()), 16,
                                           QColor::fromRgbF(0.23f, 0.44f, 0.97f), strip);
        row->addWidget(symbol_, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(QString::fromStdString(hud_->title()), strip);
    title_->setFont(sizedFont(title_->font(), 12, QFont::DemiBold));
    title_->setStyleSheet(QStringLiteral("color: white;"));
    detail_ = new QLabel(QString::fromStdString(hud_->detail()), strip);
    // The desktop's sans fonts have digits of one width, so the line does
    // not jitter as the time runs.
    detail_->setFont(sizedFont(detail_->font(), 11, QFont::Normal));
    detail_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 165);"));
    column->addWidget(title_);
    column->addWidget(detail_);
    row->addLayout(column);
    stop_ = new QPushButton(QStringLiteral("Stop"), strip);
    stop_->setFocusPolicy(Qt::NoFocus);
    stop_->setFont(sizedFont(stop_->font(), 11, QFont::Normal));
    // On the press: the panel is never activated, so no click is lost to
    // activation, and the strip may go away before the release.
    QObject::connect(stop_, &QPushButton::pressed, stop_, [hud = std::weak_ptr<CaptureHUD>(hud_)] {
        if (const auto shown = hud.lock())
            shown->stop();
    });
    row->addWidget(stop_, 0, Qt::AlignVCenter);

    // Each set tells the new value before the model holds it.
    if (hud_->mode() == CaptureMode::video) {
        elapsedWatch_ = hud_->elapsed.subscribe([this](double seconds) {
            detail_->setText(QString::fromStdString(CaptureHUD::elapsedText(seconds)));
        });
    } else {
        capturedWatch_ = hud_->captured.subscribe([this, total = hud_->total()](std::int64_t captured) {
            detail_->setText(QString::fromStdString(CaptureHUD::progressText(captured, total)));
        });
    }

    panel_->adjustSize();
    // Sized for the widest line the run will show, taken once.
    const QSize size = panel_->sizeHint();
    panel_->resize(size);
    // Laid out in the primary screen's own units, placed in its pixels; the
    // recorded region comes in device pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        std::optional<vantrel::core::Rect> keepClear;
        if (keepClearOf) {
            const QRect device(static_cast<int>(keepClearOf->minX()), static_cast<int>(keepClearOf->minY()),
                               static_cast<int>(keepClearOf->width()), static_cast<int>(keepClearOf->height()));
            const QRect logical = platform::logicalRect(device, *screen);
            keepClear = vantrel::core::Rect(logical.x(), logical.y(), logical.width(), logical.height());
        }
        const auto origin = captureHUDOrigin(vantrel::core::Rect(free.x(), free.y(), free.width(), free.height()),
                                             {static_cast<double>(size.width()), static_cast<double>(size.height())},
                                             keepClear);
        const QRect frame(static_cast<int>(origin.x), static_cast<int>(origin.y), size.width(), size.height());
        platform::placeWindow(*panel_, platform::deviceRect(frame, *screen));
    }
    panel_->orderFront();
}

void QtCaptureHUDPanel::orderOut()
{
    elapsedWatch_.cancel();
    capturedWatch_.cancel();
    hud_.reset();
    hiddenForCapture_ = false;
    panel_->orderOut();
}

bool QtCaptureHUDPanel::hideForCapture()
{
    if (!panel_->isShown())
        return false;
    panel_->orderOut();
    hiddenForCapture_ = true;
    // A still reads the screen through a connection of its own: the strip
    // must be unmapped on the server before this returns.
    frameRelease_.unmapped(static_cast<std::uint32_t>(panel_->internalWinId()));
    return true;
}

void QtCaptureHUDPanel::whenOffScreen(std::function<void()> done) { frameRelease_.whenReleased(std::move(done)); }

void QtCaptureHUDPanel::restoreAfterCapture()
{
    if (!hiddenForCapture_ || !hud_)
        return;
    hiddenForCapture_ = false;
    panel_->orderFront();
}

bool QtCaptureHUDPanel::isShown() const { return panel_->isShown(); }

QString QtCaptureHUDPanel::titleText() const { return title_ ? title_->text() : QString(); }

QString QtCaptureHUDPanel::detailText() const { return detail_ ? detail_->text() : QString(); }

} // namespace tervalin::app
