// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardThumbnails.h"

#include "Platform/UI/QtImageCoding.h"

namespace tervalin::app {

namespace {

// Answers requests for thumbnails from a cache and has missing ones decoded and scaled off the
// main queue. A miss is noted in making_ and sent to the serial queue; the scaled image returns to
// the main queue, where made() stores it and changes ready_. The entry in making_ is also the
// permission to store: keepOnly() withdraws it for items that are gone, and made() then drops the
// result.
constexpr std::int64_t maximumPixels = 256LL * 1024 * 1024;

// The picture scaled to `pixels`, whole or filling them with what overflows
// cut off evenly on both sides; null when it cannot be decoded. Any thread.
QImage scaledThumbnail(const std::string& encoded, QSize pixels, ClipboardThumbnails::Fit fit)
{
    const QImage full = platform::decodeQImage(encoded, maximumPixels);
    if (full.isNull())
        return {};
    // For a picture of 1600 by 800 and 80 by 60 pixels asked, whole gives 80 by 40. Filling scales
    // it to 120 by 60 and cuts 20 columns from each side.
    if (fit == ClipboardThumbnails::Fit::whole)
        return full.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage filled = full.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop(QPoint((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2), pixels);
    return filled.copy(crop);
}

} // namespace

ClipboardThumbnails::ClipboardThumbnails(platform::Scheduler& scheduler)
    : mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.clipboard-thumbnails"))
{
}

ClipboardThumbnails::~ClipboardThumbnails() = default;

QPixmap ClipboardThumbnails::thumbnail(const ClipboardItem& item, QSize size, Fit fit, qreal pixelRatio)
{
    const ClipboardImage* image = item.image();
    if (!image)
        return {};
    // For example "40x30/0@2": a view on a screen with another pixel ratio gets a thumbnail of its
    // own.
    const QString key = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                        QLatin1Char('/') + QString::number(static_cast<int>(fit)) + QLatin1Char('@') +
                        QString::number(pixelRatio);
    const QString id = QString::fromStdString(item.id);
    const auto& sizes = cache_[id];
    // Looks for the key, not for a usable pixmap: a null one stored after a failed decode counts
    // as found.
    if (auto found = sizes.constFind(key); found != sizes.constEnd())
        return *found;
    // Repaints may ask again before the first answer is in; the mark keeps them from queueing the
    // same work twice.
    QSet<QString>& making = making_[id];
    if (making.contains(key))
        return {};
    making.insert(key);
    auto done = lifetime_.guard(
        [this, id, key, pixelRatio](const QImage& scaled) { made(id, key, scaled, pixelRatio); });
    // The job holds what it needs itself and reaches this object only through `done`, back on the
    // main queue. It hands over a QImage because a QPixmap belongs to the GUI thread.
    queue_->async([encoded = image->encoded, pixels = size * pixelRatio, fit, main = mainQueue_,
                   done = std::move(done)] {
        QImage scaled = scaledThumbnail(*encoded, pixels, fit);
        main->async([done, scaled = std::move(scaled)] { done(scaled); });
    });
    return {};
}

void ClipboardThumbnails::made(const QString& id, const QString& key, const QImage& image, qreal pixelRatio)
{
    // An item forgotten meanwhile keeps no thumbnail.
    const auto making = making_.find(id);
    // Taking the key out also settles repeats: if an item was forgotten and asked for again
    // meanwhile, the first result is stored and the later one dropped.
    if (making == making_.end() || !making->remove(key))
        return;
    if (making->isEmpty())
        making_.erase(making);
    QPixmap pixmap;
    if (!image.isNull()) {
        pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(pixelRatio);
    }
    // Stored before ready_ changes, so a repaint set off by the change finds it.
    cache_[id].insert(key, pixmap);
    ready_.set(ready_.get() + 1);
}

void ClipboardThumbnails::keepOnly(const std::vector<ClipboardItem>& items)
{
    // Decodes already queued still run to their end; without their entry in making_, their results
    // are thrown away.
    QHash<QString, QHash<QString, QPixmap>> kept;
    QHash<QString, QSet<QString>> stillMaking;
    for (const auto& item : items) {
        const QString id = QString::fromStdString(item.id);
        if (auto found = cache_.find(id); found != cache_.end())
            kept.insert(id, std::move(*found));
        if (auto found = making_.find(id); found != making_.end())
            stillMaking.insert(id, std::move(*found));
    }
    cache_ = std::move(kept);
    making_ = std::move(stillMaking);
}

} // namespace tervalin::app
