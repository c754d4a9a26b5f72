// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarGlassBackground.h"

#include "Tervalin/Taskbar/TaskbarStripMetrics.h"

#include <QLinearGradient>
#include <QPainter>

namespace tervalin::app {

namespace {

// Without a compositor behind it there is nothing to blur: the material is
// nearly opaque, so the strip reads the same with one and without.
constexpr double materialOpacity = 0.94;

// The configured opacity becomes the colour's alpha, so a flat tint needs no painter opacity.
QColor colorOf(const vantrel::core::RGBAColor& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

} // namespace

void paintTaskbarGlass(QPainter& painter, const QRectF& bounds, const vantrel::core::TaskbarConfig& config,
                       vantrel::design::Appearance appearance)
{
    QColor material = vantrel::design::semanticColor(vantrel::design::SemanticStyle::regularMaterial, appearance);
    // Replaces whatever alpha the semantic colour came with. The material goes down first, so the
    // tint blends over it.
    material.setAlphaF(static_cast<float>(materialOpacity));
    painter.fillRect(bounds, material);

    const TaskbarTintLayer tint = TaskbarTintLayer::of(config);
    switch (tint.kind) {
    case TaskbarTintLayer::Kind::none:
        return;
    case TaskbarTintLayer::Kind::color:
        painter.fillRect(bounds, colorOf(tint.leading));
        return;
    case TaskbarTintLayer::Kind::gradient: {
        // Both ends lie at the same height, so the colours change only from left to right, in a
        // tall side strip too.
        QLinearGradient gradient(bounds.topLeft(), bounds.topRight());
        gradient.setColorAt(0, colorOf(tint.leading));
        gradient.setColorAt(1, colorOf(tint.trailing));
        // The layer's opacity must not leak into what the caller paints next with this painter.
        painter.save();
        // Works on top of the alpha that each gradient colour already has: 0.5 here over a stop of
        // 0.5 gives 0.25.
        painter.setOpacity(tint.layerOpacity);
        painter.fillRect(bounds, gradient);
        painter.restore();
        return;
    }
    }
}

} // namespace tervalin::app
