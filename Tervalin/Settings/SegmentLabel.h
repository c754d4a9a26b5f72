// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tervalin::settings {

// One segment of a settings picker: the stored case and its label.
template <typename Case>
struct SegmentLabel {
    Case value;
    std::string_view label;
};

// The index of `value` among `segments`; -1 when no segment offers it.
template <typename Case, std::size_t N>
constexpr int segmentIndex(const std::array<SegmentLabel<Case>, N>& segments, Case value)
{
    for (std::size_t index = 0; index < N; ++index) {
        if (segments[index].value == value)
            return static_cast<int>(index);
    }
    return -1;
}

} // namespace tervalin::settings
