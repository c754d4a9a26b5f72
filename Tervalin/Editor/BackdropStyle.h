// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// The backdrop a screenshot is set on; `none` is no backdrop.
enum class BackdropStyle {
    none,
    ocean,
    sunset,
    graphite,
    paper,
    forest,
    candy,
    midnight,
    coral,
    aurora,
    bloom,
    dusk,
    northernLights,
    mesh,
    dots,
    grid,
};

} // namespace tervalin::app
