// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <vector>

namespace tervalin::app {

// Thumbnails of image items, decoded and scaled once per item and size, so
// a redraw never decodes again; shared by the panels of one history so a new
// panel finds them ready.
class ClipboardThumbnails {
public:
    enum class Fit { whole, fill };

    // `size` in device-independent pixels; drawn at `pixelRatio`.
    QPixmap thumbnail(const ClipboardItem& item, QSize size, Fit fit, qreal pixelRatio);
    // Forgets the thumbnails of items no longer in `items`.
    void keepOnly(const std::vector<ClipboardItem>& items);
    // The full image of the item; null when it cannot be decoded.
    static QImage fullImage(const ClipboardImage& image);

private:
    // By item, then by size, fit and pixel ratio.
    QHash<QString, QHash<QString, QPixmap>> cache_;
};

} // namespace tervalin::app
