// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/SnappingConfig.h"

#include <QWidget>

#include <array>

namespace tervalin::settings {

// Four miniature screens, "Half", "Quarter", "Max" and "Layouts", each
// with a dot and title that say whether that kind of snapping is on. The
// miniatures never change and are always drawn in the brand accent; only
// the dots and titles follow the configuration.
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
    // Where tile `index` lies in the preview.
    QRect tileRect(int index) const;
    // The colour of tile `index`'s dot and title as painted.
    QColor dotColor(int index) const;
    QColor titleColor(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vantrel::core::SnappingConfig config_;
};

} // namespace tervalin::settings
