// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervalin::app {

// The tall image of a scrolling capture while it grows: the first frame,
// the strips of new rows each later frame revealed, and the rows that stay
// fixed at the bottom of the pane (a status bar), placed once under
// everything. The rows go one after the other into one buffer set aside
// for `maximumRows` rows when the first arrive (address space only: pages
// are used as rows are written), so each append copies only its own strip,
// a long capture costs the same per frame at its end as at its start, and
// the finished image is that buffer with the footer under it. The image
// stops growing at `maximumRows` rows, footer included.
class StitchedStrips {
public:
    static constexpr int maximumRows = 32000;

    // Begins with a whole frame (its first `maximumRows` rows at most).
    // False, and nothing changes, when something is already stitched or the
    // frame has no pixels.
    bool start(const platform::CapturedImage& firstFrame);

    // Appends the `newRows` rows of `frame` that scrolled into view above
    // its bottom `footer` rows, which stay fixed (a status bar) and are left
    // for `setFooter`. The first strip also takes the footer off the first
    // frame, so the bar is not stitched in under it. When the footer seen
    // changes from one frame to the next (blank rows at the bottom of a
    // page look fixed too), the strip starts where the stitched content
    // ended, so nothing is skipped or repeated; with a steady footer it is
    // the rows from `frame.height - footer - newRows` to `frame.height -
    // footer`. With nothing stitched yet the strip becomes the start. Keeps
    // room for `footer` rows under the strips; when the strip does not fit
    // entirely, its upper rows that fit are appended and the image is full.
    // Gives the number of rows appended: 0 for no new rows, a footer taller
    // than the frame, a frame of another width, or a full image.
    int appendStrip(const platform::CapturedImage& frame, int newRows, int footer);

    // The bottom `footerRows` rows of `frame`, to be placed once under
    // everything by `assemble`; replaces an earlier footer. Ignored for a
    // frame of another width or with fewer rows; cut to its bottom rows that
    // fit under `maximumRows`.
    void setFooter(const platform::CapturedImage& frame, int footerRows);

    bool empty() const { return rowCount() == 0; }
    int width() const { return width_; }
    // Rows of the assembled image: start, strips and footer.
    int rowCount() const { return rows_ + footerRows_; }
    // No strip rows fit any more.
    bool isFull() const;

    // The whole image, top to bottom; none with nothing stitched. The first
    // copies the rows; the second hands them over and leaves this empty.
    platform::SharedImage assemble() const&;
    platform::SharedImage assemble() &&;

    // Pixel bytes copied by the last `start`, `appendStrip` or `setFooter`
    // call, and by all of them together (not counting `assemble`).
    std::size_t bytesCopiedByLastAppend() const { return lastCopied_; }
    std::size_t bytesCopied() const { return totalCopied_; }

private:
    // Puts `count` rows of `frame` from row `top` at the end of `into`,
    // counting the bytes.
    void copyRows(const platform::CapturedImage& frame, int top, int count, std::vector<std::uint32_t>& into);
    // The first rows set the width and the room for every row to come.
    void begin(int width);

    int width_ = 0;
    int rows_ = 0;
    int reservedFooterRows_ = 0;
    // Rows at the bottom of the last frame appended that lie under the
    // stitched content: that frame's footer.
    int rowsUnderContent_ = 0;
    // The start is a whole frame whose own footer is not known yet.
    bool startHoldsFooter_ = false;
    std::vector<std::uint32_t> content_;
    std::vector<std::uint32_t> footer_;
    int footerRows_ = 0;
    std::size_t lastCopied_ = 0;
    std::size_t totalCopied_ = 0;
};

} // namespace tervalin::app
