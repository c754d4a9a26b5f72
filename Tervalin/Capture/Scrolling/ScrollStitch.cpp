// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/ScrollStitch.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace tervalin::app::ScrollStitch {

namespace {

// A sampled pixel counts as changed from this many grey levels apart.
constexpr int changedLevel = 13;
// A row whose difference stays below this is fixed (header or footer).
constexpr double fixedRowDifference = 6;
// The moving middle must be more than this many rows high...
constexpr int smallestMiddle = 23;
// ...and differ by at least this much on average to be worth matching.
constexpr double smallestMeanDifference = 3.5;
// Shifts below this are never reported, and two shifts this close are one.
constexpr int smallestShift = 4;
constexpr int nearbyShift = 4;
// An anchor block must have more texture than this to be looked for.
constexpr double flatTexture = 1.5;
// The cost is the block's mean difference divided by its texture plus 2. With a texture of 10, the
// mean difference must stay below 6 grey levels.
constexpr double acceptedCost = 0.5;
// A best cost of 0.2 is accepted only if the best rival position costs more than 0.32.
constexpr double runnerUpMargin = 1.6;
// Two anchors whose shifts are this close agree.
constexpr int agreeingShifts = 2;

// Signed, so that row arithmetic such as `start + i - d` does not mix with unsigned sizes.
int rowCount(const GrayRows& rows) { return static_cast<int>(rows.size()); }

} // namespace

std::optional<GrayRows> grayRows(const platform::CapturedImage& image)
{
    const int width = std::min(image.width, maximumColumns);
    const int height = image.height;
    // The product is formed in `size_t` because two large `int` sides could overflow. A buffer
    // longer than needed is accepted.
    if (width < 1 || height < 1
        || image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(height))
        return std::nullopt;
    // The column nearest the centre of each squeezed column stands for it.
    std::vector<int> sourceColumns(static_cast<std::size_t>(width));
    // Computes floor((x + 0.5) * image.width / width) in whole numbers. For 1000 columns squeezed
    // to 200, x = 0 reads column 2 and x = 199 reads column 997; at 200 columns or fewer each x
    // reads itself. The 64-bit factor keeps the product from overflowing.
    for (int x = 0; x < width; ++x)
        sourceColumns[static_cast<std::size_t>(x)]
            = static_cast<int>((std::int64_t{2} * x + 1) * image.width / (std::int64_t{2} * width));
    GrayRows rows(static_cast<std::size_t>(height), GrayRow(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        GrayRow& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = source[sourceColumns[static_cast<std::size_t>(x)]];
            const std::uint32_t red = (pixel >> 16) & 0xFFu;
            const std::uint32_t green = (pixel >> 8) & 0xFFu;
            const std::uint32_t blue = pixel & 0xFFu;
            // The weights add up to 100, so the result never exceeds 255 and fits the byte.
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
        }
    }
    return rows;
}

double rowDifference(const GrayRow& x, const GrayRow& y)
{
    const std::size_t length = std::min(x.size(), y.size());
    if (length == 0)
        return 0;
    // Whole runs of 16 levels first: a loop of a fixed length is one the
    // compiler turns into vector instructions, and the shift search spends
    // nearly all its time here.
    constexpr std::size_t run = 16;
    // Rows of at most 200 columns sum to no more than 200 * 255 = 51000, far inside `unsigned`.
    unsigned sum = 0;
    std::size_t i = 0;
    for (; i + run <= length; i += run) {
        unsigned runSum = 0;
        for (std::size_t j = 0; j < run; ++j)
            runSum += static_cast<unsigned>(std::abs(int{x[i + j]} - int{y[i + j]}));
        sum += runSum;
    }
    // The remaining fewer than 16 levels, for lengths that are not a multiple of the run.
    for (; i < length; ++i)
        sum += static_cast<unsigned>(std::abs(int{x[i]} - int{y[i]}));
    return static_cast<double>(sum) / static_cast<double>(length);
}

std::vector<int> changedColumns(const GrayRows& previous, const GrayRows& current)
{
    const int rows = rowCount(previous);
    if (rows == 0)
        return {};
    const std::size_t width = previous.front().size();
    std::vector<int> counts(width);
    for (int r = 0; r < std::min(rows, rowCount(current)); r += 2) {
        const GrayRow& before = previous[static_cast<std::size_t>(r)];
        const GrayRow& after = current[static_cast<std::size_t>(r)];
        const std::size_t length = std::min({width, before.size(), after.size()});
        for (std::size_t c = 0; c < length; ++c)
            if (std::abs(int{before[c]} - int{after[c]}) >= changedLevel)
                ++counts[c];
    }
    const int sampledRows = rows / 2;
    // The 6 % rule takes over from 50 sampled rows on, where it also gives 3. A frame of 1000 rows
    // samples 500 and needs 30 changed ones; a frame of 60 samples 30 and needs 3.
    const int threshold = 6 * sampledRows > 299 ? 6 * sampledRows / 100 : 3;
    std::vector<int> changed;
    for (std::size_t c = 0; c < width; ++c)
        if (counts[c] >= threshold)
            changed.push_back(static_cast<int>(c));
    return changed;
}

GrayRows projectColumns(const GrayRows& rows, const std::vector<int>& columns)
{
    GrayRows projected(rows.size(), GrayRow(columns.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const GrayRow& row = rows[r];
        GrayRow& out = projected[r];
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto column = static_cast<std::size_t>(columns[i]);
            // A column beyond the end of a short row reads as 0, so the projected rows stay
            // equally long.
            out[i] = column < row.size() ? row[column] : 0;
        }
    }
    return projected;
}

double meanRowDifference(const GrayRows& previous, const GrayRows& current, int from, int to)
{
    to = std::min({to, rowCount(previous), rowCount(current)});
    from = std::max(from, 0);
    if (from >= to)
        return 0;
    // The whole-number step decides how many rows are read: a range of 100 rows has step 3 and
    // reads 34, while one of 31 or fewer reads every row.
    const int step = to - from <= 31 ? 1 : (to - from) / 32;
    double sum = 0;
    int count = 0;
    for (int r = from; r < to; r += step) {
        sum += rowDifference(previous[static_cast<std::size_t>(r)], current[static_cast<std::size_t>(r)]);
        ++count;
    }
    return sum / count;
}

std::optional<Shift> findShift(const GrayRows& previous, const GrayRows& current, int start, int length,
                               int header)
{
    // A shift d compares the block with rows starting at `start - d`, so this limit keeps the
    // search from reaching into the fixed header. With start 90 and header 10, shifts of 4 to 80
    // are tried.
    const int maxShift = start - header;
    if (maxShift < smallestShift || length < 1 || start < 0 || start + length > rowCount(previous)
        || start + length > rowCount(current))
        return std::nullopt;
    const auto at = [](const GrayRows& rows, int index) -> const GrayRow& {
        return rows[static_cast<std::size_t>(index)];
    };

    // Texture is the mean difference between neighbouring rows of the block. A flat block would
    // fit almost anywhere, so its position would mean nothing.
    double texture = 0;
    for (int i = 0; i + 1 < length; ++i)
        texture += rowDifference(at(previous, start + i), at(previous, start + i + 1));
    if (length > 1)
        texture /= length - 1;
    if (texture <= flatTexture)
        return std::nullopt;

    double best = std::numeric_limits<double>::max();
    double runnerUp = std::numeric_limits<double>::max();
    int bestShift = 0;
    for (int d = smallestShift; d <= maxShift; ++d) {
        double sum = 0;
        for (int i = 0; i < length; ++i)
            sum += rowDifference(at(previous, start + i), at(current, start + i - d));
        // Dividing by the texture makes costs comparable between faint and busy blocks; the added
        // 2 stops weak texture from inflating them. A mean difference of 3 at texture 10 costs
        // 0.25.
        const double cost = sum / length / (texture + 2);
        if (cost < best) {
            // The old best becomes the rival only when it lies more than 4 rows away, since shifts
            // next to the true one fit nearly as well. With a best at 10, a better fit at 12
            // leaves the rival alone, but one at 20 makes the old best the rival.
            if (d - bestShift > nearbyShift)
                runnerUp = best;
            best = cost;
            bestShift = d;
        } else if (cost < runnerUp && d - bestShift > nearbyShift) {
            runnerUp = cost;
        }
    }
    // Repeating content that fits perfectly at two distant shifts gives 0 for both costs, fails
    // the strict comparison and is rejected. With no distant rival the margin always holds.
    if (best < acceptedCost && best * runnerUpMargin < runnerUp)
        return Shift{bestShift, best};
    return std::nullopt;
}

Match match(const GrayRows& previous, const GrayRows& current)
{
    const int n = rowCount(previous);
    if (n < 25 || rowCount(current) != n || previous.front().empty()
        || previous.front().size() != current.front().size())
        return Match::identical();
    const auto width = static_cast<int>(previous.front().size());

    const std::vector<int> changed = changedColumns(previous, current);
    // At 200 columns at least 25 must have changed; below 48 columns, 6 are enough. Fewer changes,
    // such as a blinking caret, count as no movement.
    const int enoughColumns = width >= 48 ? width / 8 : 6;
    if (static_cast<int>(changed.size()) < enoughColumns)
        return Match::identical();

    // Only changed columns take part from here on, so still areas beside the pane do not dilute
    // the differences.
    const GrayRows p = projectColumns(previous, changed);
    const GrayRows q = projectColumns(current, changed);
    const auto fixedRow = [&](int r) {
        return rowDifference(p[static_cast<std::size_t>(r)], q[static_cast<std::size_t>(r)]) < fixedRowDifference;
    };

    // The header may take at most about 45 % of the rows and the footer 40 %, so the two scans
    // cannot meet even when every row looks fixed.
    int header = 0;
    while (header < 45 * n / 100 && fixedRow(header))
        ++header;
    int footer = 0;
    while (footer < 40 * n / 100 && fixedRow(n - 1 - footer))
        ++footer;

    const int bottom = n - footer;
    const int middle = bottom - header;
    if (middle <= smallestMiddle || meanRowDifference(p, q, header, bottom) < smallestMeanDifference)
        return Match::identical();

    // The block grows with the middle: 8 rows for a middle of 47, 10 for 60, and 16 from 96 on.
    const int blockLength = middle <= 47 ? 8 : middle <= 95 ? middle / 6 : 16;
    std::vector<Shift> found;
    // The lower anchor allows larger shifts, and the second gives a check on it. With header 10
    // and middle 100 they start at rows 90 and 65, allowing shifts up to 80 and 55.
    for (const int anchor : {header + 8 * middle / 10, header + 55 * middle / 100}) {
        // Moves the block up where needed so that it ends above the footer.
        const int start = std::min(bottom - blockLength, anchor);
        if (const auto shift = findShift(p, q, start, blockLength, header))
            found.push_back(*shift);
    }

    if (found.empty())
        return Match::unaligned();
    // One anchor may be flat or have moved beyond its reach, so a single answer is accepted.
    if (found.size() == 1)
        return Match::advanced(found.front().shift, footer);
    if (std::abs(found[0].shift - found[1].shift) <= agreeingShifts)
        return Match::advanced(std::max(found[0].shift, found[1].shift), footer);
    std::ranges::stable_sort(found, {}, &Shift::cost);
    // When the anchors disagree, the better one must cost less than half of the other: 0.1 against
    // 0.3 is taken, 0.2 against 0.3 is unaligned.
    if (found[0].cost < found[1].cost / 2)
        return Match::advanced(found[0].shift, footer);
    return Match::unaligned();
}

Match compare(const platform::CapturedImage& previous, const platform::CapturedImage& current)
{
    if (previous.width != current.width || previous.height != current.height)
        return Match::identical();
    const auto before = grayRows(previous);
    const auto after = grayRows(current);
    if (!before || !after)
        return Match::identical();
    return match(*before, *after);
}

} // namespace tervalin::app::ScrollStitch
