// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <variant>

namespace vantrel::core {

// What a snap hot key does to the focused window.
struct SnapKeyboardAction {
    // Snap the window into a zone.
    struct Snap {
        SnapZone zone;
        friend bool operator==(const Snap&, const Snap&) = default;
    };
    // Put the window at this frame (a window that is not snapped, moved to
    // another display).
    struct Move {
        Rect frame;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // Give the window back the frame it had before it was snapped.
    struct Restore {
        friend bool operator==(const Restore&, const Restore&) = default;
    };

    std::variant<Snap, Move, Restore> value;

    SnapKeyboardAction(Snap snap) : value(std::move(snap)) {}
    SnapKeyboardAction(Move move) : value(move) {}
    SnapKeyboardAction(Restore restore) : value(restore) {}

    friend bool operator==(const SnapKeyboardAction&, const SnapKeyboardAction&) = default;
};

} // namespace vantrel::core
