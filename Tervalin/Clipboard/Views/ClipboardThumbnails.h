// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Clipboard/ClipboardItem.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tervalin::app {

// Thumbnails of image items, decoded and scaled once per item and size on a
// queue of their own: a screenshot's PNG takes tens of milliseconds to
// decode, which a paint must not wait for. Shared by the panels of one
// history, so a new panel finds them ready. Main queue only.
class ClipboardThumbnails {
public:
    enum class Fit { whole, fill };

    explicit ClipboardThumbnails(platform::Scheduler& scheduler);
    ~ClipboardThumbnails();
    ClipboardThumbnails(const ClipboardThumbnails&) = delete;
    ClipboardThumbnails& operator=(const ClipboardThumbnails&) = delete;

    // The thumbnail of `item` at `size` (device-independent pixels, drawn at
    // `pixelRatio`); null until it is made: the first ask has it made, and
    // ready() changes once it is. An image that cannot be decoded stays null,
    // so it is drawn empty, and is not decoded again.
    QPixmap thumbnail(const ClipboardItem& item, QSize size, Fit fit, qreal pixelRatio);
    // Changes each time thumbnails that were asked for are ready: what shows
    // them paints again.
    platform::Published<std::uint64_t>& ready() { return ready_; }
    // Forgets the thumbnails of items no longer in `items`, and those being
    // made for them.
    void keepOnly(const std::vector<ClipboardItem>& items);

private:
    void made(const QString& id, const QString& key, const QImage& image, qreal pixelRatio);

    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
    // By item, then by size, fit and pixel ratio.
    QHash<QString, QHash<QString, QPixmap>> cache_;
    // Those being made, by item and key.
    QHash<QString, QSet<QString>> making_;
    platform::Published<std::uint64_t> ready_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
