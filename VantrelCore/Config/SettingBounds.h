// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantrel::core {

// Default, allowed range and replacement for a non-finite value of one
// floating-point setting, declared together so the record's default, the
// normalisation and the tests all read the same numbers.
struct BoundedDouble {
    double defaultValue;
    double minimum;
    double maximum;
    double nonFiniteValue;

    double normalize(double value) const
    {
        if (!std::isfinite(value))
            return nonFiniteValue;
        return std::clamp(value, minimum, maximum);
    }
};

struct BoundedInteger {
    std::int64_t defaultValue;
    std::int64_t minimum;
    std::int64_t maximum;

    std::int64_t normalize(std::int64_t value) const { return std::clamp(value, minimum, maximum); }
};

} // namespace vantrel::core
