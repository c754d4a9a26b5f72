// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <vector>

namespace tervalin::app {

// Negative, zero or positive as `lhs` comes before, with or after `rhs`.
template <typename T>
int compareValues(const T& lhs, const T& rhs)
{
    return lhs < rhs ? -1 : (rhs < lhs ? 1 : 0);
}

// A header click on a process table: the column already sorted by reverses;
// a new one starts largest first (the figures of use) or else from the
// smallest (texts from A).
template <typename Column>
void sortByColumn(Column& sorted, bool& ascending, Column clicked, bool largestFirst)
{
    if (clicked == sorted) {
        ascending = !ascending;
        return;
    }
    sorted = clicked;
    ascending = !largestFirst;
}

// `rows` in a column's order (`compare` three-way, ascending), reversed when
// descending; rows that compare equal keep their places.
template <typename Row, typename Compare>
void sortRows(std::vector<Row>& rows, bool ascending, Compare compare)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& lhs, const Row& rhs) {
        const int order = compare(lhs, rhs);
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace tervalin::app
