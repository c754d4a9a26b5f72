// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstdint>
#include <optional>
#include <vector>

// The frame matcher of scrolling capture: given two grabs of the same screen
// rectangle, taken before and after one downward scroll, it tells whether
// the pane did not change usefully, moved by a number of rows it can name,
// or changed in a way it cannot line up. Everything here is a pure function
// of its inputs; the work is done on small grey copies of the frames.
namespace tervalin::app::ScrollStitch {

// One pixel row of a frame as grey levels.
using GrayRow = std::vector<std::uint8_t>;
// Every pixel row of a frame, top to bottom; the rows of one frame are
// equally long (at most `maximumColumns`).
using GrayRows = std::vector<GrayRow>;

// Frames are squeezed to at most this many columns; every row is kept.
inline constexpr int maximumColumns = 200;

// What the scroll did between two frames.
struct Match {
    enum class Kind { advanced, identical, unaligned };

    Kind kind = Kind::identical;
    // With `advanced` only (0 otherwise): how many rows of new content
    // scrolled into view, and how many rows at the bottom stayed fixed.
    int newRows = 0;
    int footer = 0;

    static Match advanced(int newRows, int footer) { return {Kind::advanced, newRows, footer}; }
    static Match identical() { return {Kind::identical, 0, 0}; }
    static Match unaligned() { return {Kind::unaligned, 0, 0}; }

    bool isAdvanced() const { return kind == Kind::advanced; }

    // Two advanced answers are equal when their rows and footer are; the
    // other kinds carry nothing else.
    bool operator==(const Match& other) const
    {
        if (kind != other.kind)
            return false;
        return kind != Kind::advanced || (newRows == other.newRows && footer == other.footer);
    }
};

// A shift found for an anchor block: how many rows higher the block sits in
// the current frame, and how well it fits there (lower is better).
struct Shift {
    int shift = 0;
    double cost = 0;

    bool operator==(const Shift&) const = default;
};

// The frame squeezed to at most `maximumColumns` columns (nearest column,
// every row kept) and each pixel made grey as (30 red + 59 green + 11 blue)
// / 100 in whole numbers, from the premultiplied channels. None for an image
// without pixels.
std::optional<GrayRows> grayRows(const platform::CapturedImage& image);

// The matcher's answer for the grey rows of the previous and the current
// frame.
Match match(const GrayRows& previous, const GrayRows& current);

// The answer for two frames: `identical` when their sizes differ or either
// has no pixels, else the match of their grey rows.
Match compare(const platform::CapturedImage& previous, const platform::CapturedImage& current);

// The mean absolute difference of two rows over the length of the shorter;
// 0 when either is empty.
double rowDifference(const GrayRow& x, const GrayRow& y);

// The columns, ascending, that changed (by 13 levels or more) in enough of
// every second row: 6 % of half the rows, and at least 3 of them.
std::vector<int> changedColumns(const GrayRows& previous, const GrayRows& current);

// The rows holding only `columns`, in that order.
GrayRows projectColumns(const GrayRows& rows, const std::vector<int>& columns);

// The mean row difference of rows `from` up to (not including) `to`,
// looking at no more than about 32 of them evenly spread; 0 when the range
// is empty.
double meanRowDifference(const GrayRows& previous, const GrayRows& current, int from, int to);

// Where the block of `length` previous rows from `start` went in the
// current frame: the shift of 4 or more rows (and at most `start - header`)
// that fits it best, when the block has texture and the fit is clearly
// better than any other position more than 4 rows away. None otherwise.
std::optional<Shift> findShift(const GrayRows& previous, const GrayRows& current, int start, int length,
                               int header);

} // namespace tervalin::app::ScrollStitch
