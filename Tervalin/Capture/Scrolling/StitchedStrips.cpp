// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/StitchedStrips.h"

#include <algorithm>
#include <memory>

namespace tervalin::app {

namespace {

// Grows a tall image from the frames of a scrolling pane and hands it out as one captured image.
// The first frame is laid down whole, each later frame adds the rows it revealed, and the fixed
// bottom rows are kept in a buffer of their own until assembly puts them under the rest.
// rowsUnderContent_ carries from one append to the next where the stitched rows ended in the last
// frame, so frames have to arrive in scroll order.
bool hasPixels(const platform::CapturedImage& frame)
{
    return frame.width > 0 && frame.height > 0
           && frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

} // namespace

// Rows are taken as packed, with row top beginning at pixel top * width. The callers check the
// range first, since nothing here does. lastCopied_ is set rather than added to, which fits one
// call per public operation.
void StitchedStrips::copyRows(const platform::CapturedImage& frame, int top, int count,
                              std::vector<std::uint32_t>& into)
{
    const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * frame.width);
    const auto length = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * frame.width);
    into.insert(into.end(), from, from + length);
    lastCopied_ = static_cast<std::size_t>(length) * sizeof(std::uint32_t);
    totalCopied_ += lastCopied_;
}

void StitchedStrips::begin(int width)
{
    width_ = width;
    content_.reserve(static_cast<std::size_t>(maximumRows) * static_cast<std::size_t>(width));
}

bool StitchedStrips::start(const platform::CapturedImage& firstFrame)
{
    lastCopied_ = 0;
    if (!empty() || !hasPixels(firstFrame))
        return false;
    begin(firstFrame.width);
    rows_ = std::min(firstFrame.height, maximumRows);
    copyRows(firstFrame, 0, rows_, content_);
    startHoldsFooter_ = rows_ == firstFrame.height;
    return true;
}

int StitchedStrips::appendStrip(const platform::CapturedImage& frame, int newRows, int footer)
{
    lastCopied_ = 0;
    if (newRows < 1 || footer < 0 || !hasPixels(frame) || footer >= frame.height
        || (!empty() && frame.width != width_))
        return 0;
    if (empty()) {
        rowsUnderContent_ = footer;
    } else if (startHoldsFooter_) {
        // The first frame's bottom rows are the same fixed bar: it goes
        // under everything once, at the end.
        const int bar = std::min(footer, rows_ - 1);
        // bar stops at rows_ - 1, so at least one row of the start stays. A first frame of 100
        // rows with a footer of 10 shrinks to 90 here.
        rows_ -= bar;
        content_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(width_));
        rowsUnderContent_ = footer;
    }
    startHoldsFooter_ = false;

    // The stitched content ended `rowsUnderContent_` rows above the bottom
    // of the last frame; that row is now `newRows` higher.
    const int top = std::max(frame.height - rowsUnderContent_ - newRows, 0);
    // Take 100-row frames and a footer of 10 so far, then two steps of 40 rows with footers of 30
    // and 10. The strips are rows 50 to 70 and then 30 to 90, which is 20 + 60 rows, the 80 that
    // the two steps revealed.
    const int end = frame.height - footer;
    rowsUnderContent_ = footer;
    reservedFooterRows_ = footer;
    const int count = std::min(end - top, maximumRows - rows_ - footer);
    if (count <= 0)
        return 0;
    if (empty())
        begin(frame.width);
    copyRows(frame, top, count, content_);
    rows_ += count;
    return count;
}

void StitchedStrips::setFooter(const platform::CapturedImage& frame, int footerRows)
{
    lastCopied_ = 0;
    if (footerRows < 0 || !hasPixels(frame) || footerRows > frame.height || (!empty() && frame.width != width_))
        return;
    // Stitched rows go before the footer: with 31995 of them in place, a 10-row footer is cut to
    // its bottom 5.
    footerRows_ = std::max(std::min(footerRows, maximumRows - rows_), 0);
    footer_.clear();
    if (footerRows_ == 0)
        return;
    width_ = frame.width;
    copyRows(frame, frame.height - footerRows_, footerRows_, footer_);
}

bool StitchedStrips::isFull() const
{
    // Both counts stand for the bar at the foot, one as the room the last append held back and one
    // as the rows stored, so the larger counts and not the sum.
    return rows_ + std::max(reservedFooterRows_, footerRows_) >= maximumRows;
}

platform::SharedImage StitchedStrips::assemble() const&
{
    if (empty())
        return nullptr;
    auto image = std::make_shared<platform::CapturedImage>();
    image->width = width_;
    image->height = rowCount();
    image->pixels.reserve(content_.size() + footer_.size());
    image->pixels.insert(image->pixels.end(), content_.begin(), content_.end());
    image->pixels.insert(image->pixels.end(), footer_.begin(), footer_.end());
    return image;
}

platform::SharedImage StitchedStrips::assemble() &&
{
    if (empty())
        return nullptr;
    auto image = std::make_shared<platform::CapturedImage>();
    image->width = width_;
    // Read before the assignment below, which resets the counters along with the buffers.
    image->height = rowCount();
    image->pixels = std::move(content_);
    image->pixels.insert(image->pixels.end(), footer_.begin(), footer_.end());
    *this = StitchedStrips();
    return image;
}

} // namespace tervalin::app
