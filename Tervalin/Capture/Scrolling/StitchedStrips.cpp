#include "Tervalin/Capture/Scrolling/StitchedStrips.h"

#include <algorithm>
#include <memory>

namespace tervalin::app {

namespace {

bool hasPixels(const platform::CapturedImage& frame)
{
    return frame.width > 0 && frame.height > 0
           && frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

} // namespace

void StitchedStrips::copyRows(const platform::CapturedImage& frame, int top, int count,
                              std::vector<std::uint32_t>& into)
{
    const auto begin = frame.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * frame.width);
    into.assign(begin, begin + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * frame.width));
    lastCopied_ = into.size() * sizeof(std::uint32_t);
    totalCopied_ += lastCopied_;
}

bool StitchedStrips::start(const platform::CapturedImage& firstFrame)
{
    lastCopied_ = 0;
    if (!empty() || !hasPixels(firstFrame))
        return false;
    width_ = firstFrame.width;
    rows_ = std::min(firstFrame.height, maximumRows);
    copyRows(firstFrame, 0, rows_, pieces_.emplace_back());
    return true;
}

int StitchedStrips::appendStrip(const platform::CapturedImage& frame, int newRows, int footer)
{
    lastCopied_ = 0;
    if (newRows < 1 || footer < 0 || !hasPixels(frame))
        return 0;
    const int top = frame.height - footer - newRows;
    if (top < 0 || (!empty() && frame.width != width_))
        return 0;
    reservedFooterRows_ = footer;
    const int count = std::min(newRows, maximumRows - rows_ - footer);
    if (count <= 0)
        return 0;
    width_ = frame.width;
    copyRows(frame, top, count, pieces_.emplace_back());
    rows_ += count;
    return count;
}

void StitchedStrips::setFooter(const platform::CapturedImage& frame, int footerRows)
{
    lastCopied_ = 0;
    if (footerRows < 0 || !hasPixels(frame) || footerRows > frame.height || (!empty() && frame.width != width_))
        return;
    footerRows_ = std::max(std::min(footerRows, maximumRows - rows_), 0);
    footer_.clear();
    if (footerRows_ == 0)
        return;
    width_ = frame.width;
    copyRows(frame, frame.height - footerRows_, footerRows_, footer_);
}

bool StitchedStrips::isFull() const
{
    return rows_ + std::max(reservedFooterRows_, footerRows_) >= maximumRows;
}

platform::SharedImage StitchedStrips::assemble() const
{
    if (empty())
        return nullptr;
    auto image = std::make_shared<platform::CapturedImage>();
    image->width = width_;
    image->height = rowCount();
    image->pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(image->height));
    for (const auto& piece : pieces_)
        image->pixels.insert(image->pixels.end(), piece.begin(), piece.end());
    image->pixels.insert(image->pixels.end(), footer_.begin(), footer_.end());
    return image;
}

} // namespace tervalin::app
