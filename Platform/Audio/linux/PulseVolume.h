// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/volume.h>

namespace platform {

// A device's volume as one fraction: its loudest channel against the
// server's normal (100 %) level, clamped to 0...1, so an amplified device
// reads as full.
float volumeFraction(const pa_cvolume& volume);

// `volume` with its loudest channel set to `fraction` (clamped to 0...1) of
// the normal level and the other channels scaled along, so the balance
// stays. A silent device gets the level on every channel.
pa_cvolume volumeScaledTo(pa_cvolume volume, float fraction);

} // namespace platform
