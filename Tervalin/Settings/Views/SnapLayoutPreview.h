// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/SnappingConfig.h"

#include <QWidget>

#include <array>

namespace tervalin::settings {

// Four miniature screens, "Half", "Quarter", "Max" and "Layouts", each
// with a dot and title that say whether that kind of snapping is on. The
// miniatures never change and are always drawn in the brand accent; only
// the dots and titles follow the configuration. Drawn at its whole size
// where the page has the room, and smaller as a whole in a narrower window,
// never cut.
class SnapLayoutPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 142;
    static constexpr QSize miniatureArea{118, 72};

    struct Tile {
        const char* title;
        bool on;
    };

    explicit SnapLayoutPreview(const vantrel::core::SnappingConfig& config, QWidget* parent = nullptr);

    void setConfig(const vantrel::core::SnappingConfig& config);
    // Left to right, as the configuration has them now.
    std::array<Tile, 4> tiles() const;
    // Where tile `index` lies in the preview at its whole size.
    QRect tileRect(int index) const;
    // The part of its whole size the preview is drawn at, 1 where it has
    // the room.
    qreal drawingScale() const;
    // The colour of tile `index`'s dot and title as painted.
    QColor dotColor(int index) const;
    QColor titleColor(int index) const;

    // The whole size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vantrel::core::SnappingConfig config_;
};

} // namespace tervalin::settings
