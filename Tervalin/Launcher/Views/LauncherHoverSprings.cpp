// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherHoverSprings.h"

#include <cmath>
#include <numbers>

namespace tervalin::app {

namespace {

// A spring given by its response (the period of its undamped motion) and
// its damping fraction, for a mass of 1.
vantrel::design::SpringCurve springOf(double response, double dampingFraction)
{
    const double natural = 2 * std::numbers::pi / response;
    return {1, natural * natural, 2 * dampingFraction * natural};
}

} // namespace

LauncherHoverSprings::LauncherHoverSprings()
    : spring_(springOf(0.2, 0.8)), settling_(spring_.settlingTime(0.0005))
{
}

void LauncherHoverSprings::setHovered(std::optional<int> row, double now)
{
    if (row == hovered_)
        return;
    // Motions that have come to rest at 1 are forgotten.
    std::erase_if(motions_, [&](const auto& entry) {
        return entry.second.to == 1 && now - entry.second.start >= settling_;
    });
    if (hovered_)
        motions_[*hovered_] = {scale(*hovered_, now), 1, now};
    if (row)
        motions_[*row] = {scale(*row, now), hoverScale, now};
    hovered_ = row;
}

double LauncherHoverSprings::scale(int row, double now) const
{
    const auto found = motions_.find(row);
    if (found == motions_.end())
        return 1;
    const Motion& motion = found->second;
    const double elapsed = now - motion.start;
    const double progress = elapsed >= settling_ ? 1 : spring_.position(elapsed);
    return motion.from + (motion.to - motion.from) * progress;
}

bool LauncherHoverSprings::isMoving(double now) const
{
    for (const auto& [row, motion] : motions_) {
        if (now - motion.start < settling_)
            return true;
    }
    return false;
}

void LauncherHoverSprings::reset()
{
    motions_.clear();
    hovered_.reset();
}

} // namespace tervalin::app
