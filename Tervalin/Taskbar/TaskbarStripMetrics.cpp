// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarStripMetrics.h"

namespace tervalin::app {

// Turns the configured tint into a layer: glass keeps the defaults, a single colour takes the
// strength into its own opacity, and a gradient leaves its colours alone and takes the strength as
// the layer's opacity.
TaskbarTintLayer TaskbarTintLayer::of(const vantrel::core::TaskbarConfig& config)
{
    TaskbarTintLayer layer;
    switch (config.tint) {
    case vantrel::core::TaskbarTint::glass:
        break;
    case vantrel::core::TaskbarTint::color:
        layer.kind = Kind::color;
        layer.leading = config.tintColor;
        // An opacity of 0.8 at strength 0.5 becomes 0.4; layerOpacity stays 1, so the strength
        // counts once.
        layer.leading.opacity *= config.tintStrength;
        layer.trailing = layer.leading;
        break;
    case vantrel::core::TaskbarTint::gradient:
        layer.kind = Kind::gradient;
        layer.leading = config.tintColor;
        layer.trailing = config.tintColor2;
        layer.layerOpacity = config.tintStrength;
        break;
    }
    return layer;
}

} // namespace tervalin::app
