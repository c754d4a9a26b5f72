// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardThumbnails.h"

#include "Platform/UI/QtImageCoding.h"

namespace tervalin::app {

namespace {

constexpr std::int64_t maximumPixels = 256LL * 1024 * 1024;

} // namespace

QImage ClipboardThumbnails::fullImage(const ClipboardImage& image)
{
    return platform::decodeQImage(*image.encoded, maximumPixels);
}

QPixmap ClipboardThumbnails::thumbnail(const ClipboardItem& item, QSize size, Fit fit, qreal pixelRatio)
{
    const ClipboardImage* image = item.image();
    if (!image)
        return {};
    const QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                        QLatin1Char('/') + QString::number(static_cast<int>(fit)) + QLatin1Char('@') +
                        QString::number(pixelRatio);
    auto& sizes = cache_[QString::fromStdString(item.id)];
    if (auto found = sizes.constFind(key); found != sizes.constEnd())
        return *found;
    const QImage full = fullImage(*image);
    QPixmap result;
    if (!full.isNull()) {
        const QSize pixels = size * pixelRatio;
        if (fit == Fit::whole) {
            result = QPixmap::fromImage(full.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            // Filled with the aspect ratio kept: what overflows is cut off
            // evenly on both sides.
            const QImage filled = full.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect crop(QPoint((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2),
                             pixels);
            result = QPixmap::fromImage(filled.copy(crop));
        }
        result.setDevicePixelRatio(pixelRatio);
    }
    sizes.insert(key, result);
    return result;
}

void ClipboardThumbnails::keepOnly(const std::vector<ClipboardItem>& items)
{
    QHash<QString, QHash<QString, QPixmap>> kept;
    for (const auto& item : items) {
        const QString id = QString::fromStdString(item.id);
        if (auto found = cache_.find(id); found != cache_.end())
            kept.insert(id, std::move(*found));
    }
    cache_ = std::move(kept);
}

} // namespace tervalin::app
