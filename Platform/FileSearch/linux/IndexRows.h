// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The rows of a SPARQL answer as the desktop's file index
// (org.freedesktop.Tracker3.Endpoint) writes them to the descriptor it is
// given, in the host's byte order: per row its number of columns, each
// column's value type and the end offset of its value, then the values,
// each ended by a zero byte; a row of no columns ends the answer.
//
// Each row is read on its own: a row that is cut off at the end of what
// arrived is dropped, and a row whose layout is impossible ends the reading
// there, keeping the rows before it. An unbound value is none.
struct IndexRows {
    std::vector<std::vector<std::optional<std::string>>> rows;
    // The row of no columns arrived.
    bool complete = false;

    // At most `mostRows` rows are read.
    static IndexRows read(std::string_view bytes, std::size_t mostRows = SIZE_MAX);
};

} // namespace platform
