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
    const QString key = QString::fromStdString(item.id) + QLatin1Char('/') + QString::number(size.width()) +
                        QLatin1Char('x') + QString::number(size.height()) + QLatin1Char('/') +
                        QString::number(static_cast<int>(fit)) + QLatin1Char('@') + QString::number(pixelRatio);
    if (auto found = cache_.constFind(key); found != cache_.constEnd())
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
    cache_.insert(key, result);
    return result;
}

} // namespace tervalin::app
