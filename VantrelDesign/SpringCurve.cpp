// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/SpringCurve.h"

#include <cmath>

namespace vantrel::design {

// Computes the motion of a damped spring released at rest from 0 towards 1, in closed form, so any
// time can be asked for directly. The damping ratio picks one of three formulas, and
// settlingTime() samples the result. Mass and stiffness must be positive.
double SpringCurve::position(double t) const
{
    if (t <= 0)
        return 0;
    const double natural = std::sqrt(stiffness / mass);
    // Mass 1, stiffness 420 and damping 32 give 32 / (2 * 20.49), about 0.78: below 1, so the
    // spring overshoots.
    const double ratio = damping / (2 * std::sqrt(stiffness * mass));
    if (ratio < 1) {
        const double damped = natural * std::sqrt(1 - ratio * ratio);
        const double decay = std::exp(-ratio * natural * t);
        return 1 - decay * (std::cos(damped * t) + ratio * natural / damped * std::sin(damped * t));
    }
    // Needs its own formula, because at exactly 1 both damped above and fast - slow below would be
    // zero divisors.
    if (ratio == 1)
        return 1 - std::exp(-natural * t) * (1 + natural * t);
    const double root = natural * std::sqrt(ratio * ratio - 1);
    const double fast = -ratio * natural - root;
    const double slow = -ratio * natural + root;
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double SpringCurve::settlingTime(double tolerance) const
{
    // Scanned rather than solved, so it holds for every damping; springs
    // of interfaces settle within a few seconds at most.
    constexpr double step = 0.001;
    constexpr double horizon = 10;
    double settled = 0;
    for (double t = 0; t <= horizon; t += step) {
        // Keeps the last sample outside the tolerance, not the first inside, since an overshooting
        // spring crosses 1 and leaves it again. One still outside at the horizon reports about 10.
        if (std::abs(position(t) - 1) > tolerance)
            settled = t + step;
    }
    return settled;
}

} // namespace vantrel::design
