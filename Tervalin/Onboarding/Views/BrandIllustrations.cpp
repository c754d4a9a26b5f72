// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/BrandIllustrations.h"

#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "VantrelDesign/KeyCapView.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tervalin::onboarding {

namespace {

// Paints a soft gradient backdrop and a miniature desktop with a key badge. For the miniature, a
// free function works out the rectangles of the parts from the panel alone, and the paint handler
// fills them in from back to front. The panel is the widget's rectangle less the badge's overhang,
// and the badge is a child widget that the resize handler moves along with it. The same overhang
// constants feed the size hints, the panel and the badge's position, so they must change together.
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, brush);
}

// The badge's row: a key cap, "+", a key cap, "copies", on a light plate.
class KeyBadge : public QWidget {
public:
    explicit KeyBadge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("miniDesktopBadge"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(5);
        const QColor secondary = semanticFor(SemanticStyle::secondary, *this);
        row->addWidget(new vantrel::design::KeyCapView(QStringLiteral("Ctrl"), this));
        row->addWidget(styledText(QStringLiteral("+"), 13, QFont::Normal, secondary, this));
        row->addWidget(new vantrel::design::KeyCapView(QStringLiteral("C"), this));
        row->addWidget(styledText(QStringLiteral("copies"), 11, QFont::Normal, secondary, this));
        setFixedHeight(32);
        // The badge sits in no layout of its parent, so it takes a size of its own here; the
        // parent's resize handler places it later.
        resize(sizeHint().width(), 32);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillRounded(painter, rect(), 10, semanticFor(SemanticStyle::regularMaterial, *this));
    }
};

} // namespace

VantrelBackdrop::VantrelBackdrop(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("vantrelBackdrop")); }

void VantrelBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame = rect();
    QLinearGradient wash(frame.topLeft(), frame.bottomRight());
    wash.setColorAt(0, palette().color(QPalette::Window));
    wash.setColorAt(0.5, tokenColor(Token::brandAccent, 0.1));
    wash.setColorAt(1, tokenColor(Token::warning, 0.1));
    painter.fillRect(frame, wash);
    // The colour stays flat out to the radius `from` and fades to nothing at `to`. Gradient stops
    // are fractions of the outer radius, so 40 of 440 puts the end of the flat part at about 0.09.
    const auto glow = [&](QPointF centre, const QColor& color, qreal from, qreal to) {
        QRadialGradient gradient(centre, to);
        gradient.setColorAt(from / to, color);
        gradient.setColorAt(1, Qt::transparent);
        if (from > 0) {
            gradient.setColorAt(0, color);
        }
        painter.fillRect(frame, gradient);
    };
    glow(frame.topLeft(), tokenColor(Token::brandAccent, 0.2), 40, 440);
    glow(frame.bottomRight(), tokenColor(Token::danger, 0.12), 20, 360);
}

MiniDesktopLayout miniDesktopLayout(const QRectF& panel)
{
    MiniDesktopLayout layout;
    layout.panel = panel;
    const QRectF inside = panel.adjusted(13, 13, -13, -13);
    const qreal taskbarHeight = 30;
    // Takes what the taskbar and a gap of 9 leave over. A panel of 360 by 236 has 334 by 210
    // inside its margins, which gives a desktop 171 high; at the lowest panel height of 110 it is
    // 45. The floor of zero keeps a still smaller panel from giving a negative height.
    const QRectF desktop(inside.topLeft(), QSizeF(inside.width(), std::max<qreal>(0, inside.height() - taskbarHeight - 9)));
    layout.taskbar = QRectF(inside.left(), inside.bottom() - taskbarHeight, inside.width(), taskbarHeight);
    layout.sideColumn = QRectF(desktop.right() - 108, desktop.top(), 108, desktop.height());
    // The side column keeps its 108 and the gap its 8, so the window alone absorbs a change in
    // width: 334 inside leaves it 218.
    layout.window = QRectF(desktop.left(), desktop.top(), std::max<qreal>(0, desktop.width() - 108 - 8), desktop.height());
    layout.titleBar = QRectF(layout.window.topLeft(), QSizeF(layout.window.width(), 16));
    // Tiles are 18 wide at a pitch of 25, which leaves 7 between them; 9 is half a tile, to centre
    // it on the taskbar.
    for (std::size_t index = 0; index < layout.appTiles.size(); ++index)
        layout.appTiles[index] = QRectF(layout.taskbar.left() + 9 + 25 * static_cast<qreal>(index),
                                        layout.taskbar.center().y() - 9, 18, 18);
    layout.clock = QRectF(layout.taskbar.right() - 9 - 44, layout.taskbar.top(), 44, taskbarHeight);
    return layout;
}

MiniDesktopIllustration::MiniDesktopIllustration(QWidget* parent) : QWidget(parent), badge_(new KeyBadge(this))
{
    setObjectName(QStringLiteral("miniDesktopIllustration"));
    // With the Maximum policy the size hint is the upper limit, so a layout may squeeze the height
    // from 254 down to the minimum hint of 128, while the width stays at 388.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

QSize MiniDesktopIllustration::sizeHint() const
{
    return panelSize + QSize(badgeOverhangX, badgeOverhangY);
}

QSize MiniDesktopIllustration::minimumSizeHint() const
{
    return {panelSize.width() + badgeOverhangX, lowestPanelHeight + badgeOverhangY};
}

QRectF MiniDesktopIllustration::panelRect() const
{
    // Only the top and right give up room, since the badge overhangs there; the panel touches the
    // widget's left and bottom edges.
    return QRectF(rect()).adjusted(0, badgeOverhangY, -badgeOverhangX, 0);
}

void MiniDesktopIllustration::resizeEvent(QResizeEvent*)
{
    // Its top-right corner sits 28 right of and 18 above the panel's.
    const QRectF panel = panelRect();
    const QSize size = badge_->sizeHint().expandedTo(QSize(0, 32));
    // QRectF's right edge is left plus width, so in a widget 388 wide the panel ends at 360 and
    // the badge at 388, flush with the widget's edge and not clipped.
    badge_->setGeometry(static_cast<int>(panel.right()) + badgeOverhangX - size.width(),
                        static_cast<int>(panel.top()) - badgeOverhangY, size.width(), 32);
}

void MiniDesktopIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const MiniDesktopLayout layout = miniDesktopLayout(panelRect());
    paintCard(painter, layout.panel, 20, semanticFor(SemanticStyle::regularMaterial, *this), white(0.35), 0.5);

    fillRounded(painter, layout.window, 7, white(0.78));
    painter.fillRect(layout.titleBar, tokenColor(Token::brandAccent));
    const QColor primary = semanticFor(SemanticStyle::primary, *this);
    const std::array<std::pair<qreal, double>, 4> lines{{{92, 0.34}, {118, 0.16}, {104, 0.16}, {78, 0.16}}};
    qreal y = layout.titleBar.bottom() + 10;
    for (const auto& [width, opacity] : lines) {
        // A line is drawn only if its 6 of height and a margin of 4 fit in the window. At full
        // height all four fit; in a window 45 high the first ends at 32, within the limit of 41,
        // and the second would end at 44, so the loop stops.
        if (y + 6 > layout.window.bottom() - 4)
            break;
        QColor color = primary;
        color.setAlphaF(static_cast<float>(opacity));
        fillRounded(painter, QRectF(layout.window.left() + 10, y, std::min(width, layout.window.width() - 20), 6), 3,
                    color);
        y += 12;
    }
    // Two blocks share the column with a gap of 8, so a height of 171 gives each 81.5.
    const qreal half = (layout.sideColumn.height() - 8) / 2;
    fillRounded(painter, QRectF(layout.sideColumn.topLeft(), QSizeF(108, half)), 7, white(0.58));
    fillRounded(painter, QRectF(layout.sideColumn.left(), layout.sideColumn.top() + half + 8, 108, half), 7,
                white(0.42));

    fillRounded(painter, layout.taskbar, 9, white(0.62));
    const std::array<QColor, 4> tiles{tokenColor(Token::brandAccent), QColor(Qt::gray), tokenColor(Token::success),
                                      tokenColor(Token::warning)};
    // The loop runs over the colours and indexes the layout's tiles, so the layout must hold at
    // least as many tiles as there are colours here.
    for (std::size_t index = 0; index < tiles.size(); ++index)
        fillRounded(painter, layout.appTiles[index], 5, tiles[index]);
    painter.setFont(systemFont(11, QFont::DemiBold));
    painter.setPen(semanticFor(SemanticStyle::secondary, *this));
    painter.drawText(layout.clock, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("10:24"));
}

} // namespace tervalin::onboarding
