// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherPowerButton.h"

#include "Tervalin/Launcher/Views/LauncherShadow.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

namespace {

// The floating caption: the title at its natural width on one line, on a
// rounded plate with a soft shadow (black at 24 %, softened over 10 points,
// 4 points down). The widget leaves room around the plate for the shadow.
class PowerCaption final : public QWidget {
public:
    static constexpr int shadowRadius = 10;
    static constexpr int shadowDrop = 4;

    // The size is fixed here from the title, which never changes. The plate sits at (10, 6) in a
    // widget 20 larger each way, leaving 10 at the sides, 6 above and 14 below: the shadow's
    // radius of 10, moved down by 4.
    PowerCaption(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("LauncherPowerCaption"));
        const QFontMetrics metrics(launcherFont(11, QFont::DemiBold));
        plate_ = QRect(shadowRadius, shadowRadius - shadowDrop, metrics.horizontalAdvance(title_) + 18,
                       metrics.height() + 10);
        resize(plate_.width() + 2 * shadowRadius, plate_.height() + 2 * shadowRadius);
    }

    QString title() const { return title_; }
    // The plate in the caption's own coordinates.
    QRect plate() const { return plate_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of 0.4 is half the 0.8 outline, which keeps the line within the plate.
        shape.addRoundedRect(QRectF(plate_).adjusted(0.4, 0.4, -0.4, -0.4), 7, 7);
        // Made at the first paint and kept, since the plate's size stays the same. The mask holds
        // just the plate, so the shape is moved to the mask's origin.
        if (shadow_.isNull()) {
            QImage mask(plate_.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.fillPath(shape.translated(-plate_.topLeft()), Qt::black);
            maskPainter.end();
            shadow_ = softShadow(mask, shadowRadius, QColor::fromRgbF(0, 0, 0, 0.24F));
        }
        painter.drawImage(plate_.topLeft() - QPoint(shadowRadius, shadowRadius - shadowDrop), shadow_);
        painter.fillPath(shape, QColor(40, 40, 46, 235));
        painter.strokePath(shape, QPen(launcherWhite(0.14), 0.8));
        painter.setFont(launcherFont(11, QFont::DemiBold));
        painter.setPen(Qt::white);
        painter.drawText(plate_, Qt::AlignCenter, title_);
    }

private:
    QString title_;
    QRect plate_;
    QImage shadow_;
};

} // namespace

// `captionHost` must be an ancestor of the button, because setHovering maps the button's position
// into it with mapTo. Without a host the button still lightens but shows no caption.
LauncherPowerButton::LauncherPowerButton(const LauncherPowerButtonLook& look, QWidget* captionHost, QWidget* parent)
    : QAbstractButton(parent), look_(look), captionHost_(captionHost)
{
    setToolTip(platform::toQString(look_.title));
    setAccessibleName(platform::toQString(look_.title));
    setObjectName(QStringLiteral("LauncherPowerButton-") + platform::toQString(look_.symbolName));
    setFixedSize(36, 36);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

// The caption is a child of the host, not of this button, so it would otherwise outlive it. If the
// host has already destroyed it, the QPointer is null.
LauncherPowerButton::~LauncherPowerButton()
{
    if (caption_)
        caption_->deleteLater();
}

QRect LauncherPowerButton::captionPlate() const
{
    // The cast holds because setHovering is the only place that sets caption_, with a
    // PowerCaption.
    const auto* caption = static_cast<const PowerCaption*>(caption_.data());
    return caption ? caption->plate().translated(caption->pos()) : QRect();
}

void LauncherPowerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(shape, launcherWhite(hovering_ ? 0.16 : 0.08));
    const QColor color = look_.danger
                             ? vantrel::design::toQColor(vantrel::design::VantrelDesignToken::Color::danger)
                             : launcherWhite(0.90);
    platform::SymbolRegistry::standard().paint(painter, QRectF(rect()).adjusted(10, 10, -10, -10),
                                               look_.symbolName, color);
}

void LauncherPowerButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void LauncherPowerButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

// A button hidden under the pointer must drop its caption here, as the caption belongs to the host
// and isn't hidden along with the button.
void LauncherPowerButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    setHovering(false);
}

void LauncherPowerButton::setHovering(bool hovering)
{
    // Keeps one caption per hover: a repeated enter would otherwise make a second and lose track
    // of the first.
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    if (hovering_ && captionHost_) {
        auto* caption = new PowerCaption(platform::toQString(look_.title), captionHost_);
        // The plate centred over the button, its top 34 above the button's.
        const QPoint top = mapTo(captionHost_, QPoint(width() / 2, 0));
        const QRect plate = caption->plate();
        // Subtracts the plate's offset within the widget, so the plate and not its shadow is
        // aligned. For a button at (100, 200) in the host and a plate 80 wide, the caption goes to
        // (68, 160); the plate then spans 78 to 158 around the button's centre at 118, with its
        // top at 166.
        caption->move(top.x() - plate.width() / 2 - plate.x(), top.y() - 34 - plate.y());
        caption->show();
        caption->raise();
        caption_ = caption;
    } else if (caption_) {
        // Deleting clears the QPointer, so caption() gives null from here on.
        delete caption_.data();
    }
    update();
}

} // namespace tervalin::app
