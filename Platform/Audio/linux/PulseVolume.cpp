// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Audio/linux/PulseVolume.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Converts between libpulse's per-channel volume and one fraction of the normal level; both
// directions clamp, so amplification is neither reported nor requested.
float volumeFraction(const pa_cvolume& volume)
{
    const double fraction = static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

pa_cvolume volumeScaledTo(pa_cvolume volume, float fraction)
{
    const double clamped = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    // Rounds to the nearest step: with a normal level of 65536, 0.5 becomes 32768.
    const auto level = static_cast<pa_volume_t>(std::lround(clamped * PA_VOLUME_NORM));
    pa_cvolume_scale(&volume, level);
    return volume;
}

} // namespace platform
