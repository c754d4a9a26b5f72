// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/SymbolRegistry.h"

#include "Platform/UI/SymbolDrawings.h"

#include <QIcon>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QTransform>

#include <cmath>

namespace platform {

namespace {

// Theme icons fill their whole square, the drawings leave a margin of 2 on
// their grid of 24; theme icons are drawn at the drawings' size so that both
// kinds look the same size side by side.
constexpr qreal themeIconShare = 20.0 / 24.0;

} // namespace

// Neither names nor entries are copied: the keys view the entries' names and the values point into
// `entries`, so that array must outlive the registry. When a name occurs twice, the first entry
// stays.
SymbolRegistry::SymbolRegistry(std::span<const SymbolEntry> entries, bool useTheme) : useTheme_(useTheme)
{
    for (const SymbolEntry& entry : entries)
        entries_.emplace(entry.name, &entry);
}

const SymbolRegistry& SymbolRegistry::standard()
{
    // Built at the first call and shared from then on, over a table that lives as long as the
    // program.
    static const SymbolRegistry registry(standardEntries());
    return registry;
}

const SymbolEntry* SymbolRegistry::find(std::string_view name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second;
}

bool SymbolRegistry::knows(std::string_view name) const { return find(name) != nullptr; }

QString SymbolRegistry::themeIconName(std::string_view name) const
{
    const SymbolEntry* entry = find(name);
    if (entry == nullptr || !useTheme_)
        return {};
    // The first name the theme has wins, and empty slots are skipped. "magnifyingglass" asks for
    // system-search-symbolic, then edit-find-symbolic.
    for (const char* iconName : entry->themeNames) {
        if (iconName != nullptr && QIcon::hasThemeIcon(QString::fromLatin1(iconName)))
            return QString::fromLatin1(iconName);
    }
    return {};
}

SymbolRegistry::Source SymbolRegistry::source(std::string_view name) const
{
    // Asks only whether the theme has the icon; paint can still fall back on the drawing when that
    // icon gives no pixmap.
    if (!themeIconName(name).isEmpty())
        return Source::theme;
    const SymbolEntry* entry = find(name);
    return entry != nullptr && entry->drawing != nullptr ? Source::drawing : Source::placeholder;
}

QPixmap SymbolRegistry::themePixmap(const QString& iconName, int pixels, const QColor& color) const
{
    // The key holds the icon name, size and colour with its alpha, since the pixmap is stored
    // already tinted.
    const QString key = QStringLiteral("platform.symbol:%1:%2:%3").arg(iconName).arg(pixels).arg(color.rgba(), 8, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // `pixels` already counts device pixels, hence the ratio of 1; paint sets the real ratio
    // afterwards.
    pixmap = QIcon::fromTheme(iconName).pixmap(QSize(pixels, pixels), 1.0);
    if (pixmap.isNull())
        return pixmap;
    // Keep the icon's shape and coverage, take the colour from the caller.
    QPainter tint(&pixmap);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixmap.rect(), color);
    // The painter must let go of the pixmap before it is shared with the cache.
    tint.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void SymbolRegistry::paint(QPainter& painter, const QRectF& box, std::string_view name, const QColor& color) const
{
    const QString iconName = themeIconName(name);
    if (!iconName.isEmpty()) {
        const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        // Whole device pixels, placed on the pixel grid, keep the icon sharp.
        const int pixels = static_cast<int>(std::lround(box.width() * themeIconShare * ratio));
        QPixmap pixmap = themePixmap(iconName, pixels, color);
        if (!pixmap.isNull()) {
            pixmap.setDevicePixelRatio(ratio);
            // The centring is done in device pixels and then divided back. A box of 16 at the
            // origin with ratio 1 gives an icon of 13 pixels, whose corner at 1.5 is rounded to 2.
            const QPointF centre = box.center() * ratio;
            const QPointF topLeft(std::round(centre.x() - pixels / 2.0) / ratio,
                                  std::round(centre.y() - pixels / 2.0) / ratio);
            painter.drawPixmap(topLeft, pixmap);
            return;
        }
    }
    // Reached when the theme has no icon for the name or its pixmap came out null. An unknown name
    // and an entry without a drawing both end at the placeholder.
    const SymbolEntry* entry = find(name);
    const QPainterPath path = entry != nullptr && entry->drawing != nullptr ? entry->drawing() : symbols::placeholder();
    // A point is scaled first and moved second, though the calls read the other way round. In a
    // box 48 wide at left 10, x = 12 on the grid lands at 12 * 2 + 10 = 34.
    QTransform toBox;
    toBox.translate(box.left(), box.top());
    toBox.scale(box.width() / 24.0, box.height() / 24.0);
    // Gives the caller's pen, brush and render hints back after the drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(toBox.map(path));
    painter.restore();
}

} // namespace platform
