// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include <array>

namespace vantrel::core {

// The arrow of a snap hot key.
enum class SnapTilingDirection { left, right, up, down };

template <>
struct CaseNames<SnapTilingDirection> {
    static constexpr std::array<EnumCase<SnapTilingDirection>, 4> cases{{
        {SnapTilingDirection::left, "left"},
        {SnapTilingDirection::right, "right"},
        {SnapTilingDirection::up, "up"},
        {SnapTilingDirection::down, "down"},
    }};
};

} // namespace vantrel::core
