// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantrel::design {

// The motion of a damped spring released from 0 towards 1, as interpolating
// animations use it: mass, stiffness and damping as given, no initial
// velocity. position(t) for t seconds after release; the spring of the
// toggle switch (mass 1, stiffness 420, damping 32) is slightly underdamped,
// so it overshoots a little before it settles.
struct SpringCurve {
    double mass = 1;
    double stiffness = 420;
    double damping = 32;

    double position(double seconds) const;
    // The time after which the motion stays within `tolerance` of 1.
    double settlingTime(double tolerance = 0.001) const;
};

} // namespace vantrel::design
