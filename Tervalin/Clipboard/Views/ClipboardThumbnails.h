#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tervalin::app {

// Thumbnails of image items, decoded and scaled once per item and size, so
// a redraw never decodes again.
class ClipboardThumbnails {
public:
    enum class Fit { whole, fill };

    // `size` in device-independent pixels; drawn at `pixelRatio`.
    QPixmap thumbnail(const ClipboardItem& item, QSize size, Fit fit, qreal pixelRatio);
    // The full image of the item; null when it cannot be decoded.
    static QImage fullImage(const ClipboardImage& image);

private:
    QHash<QString, QPixmap> cache_;
};

} // namespace tervalin::app
