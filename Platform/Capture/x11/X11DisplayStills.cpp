// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/x11/X11DisplayStills.h"

#include "Platform/Capture/PixelBuffer.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <xcb/shm.h>
#include <xcb/xfixes.h>

namespace platform {

namespace {

// Turns a rectangle of the root window into an opaque 32-bit image, with the pointer blended in if
// asked for. A still is tried through the shared segment first and falls back to GetImage bands;
// both ways append to the same pixel vector, so the first must leave it untouched when it fails.
// The pointer goes on last, since it is blended over pixels already read. Whether the server has
// cursor images is asked once, when the object is built.
bool serverHasCursorImages(xcb_connection_t* c)
{
    // XFixes must be told which version the client speaks before any other
    // request; cursor images need 1.0.
    auto reply = x11Reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    return reply != nullptr && reply->major_version >= 1;
}

// Appends the server's 32-bit pixels to the image's, opaque (the root has
// no alpha), swapping bytes for a server of the other byte order. A piece
// at a time through a buffer that stays in the cache: the image's pixels
// are written once, not zero-filled first.
void appendPixels(xcb_connection_t* c, const std::uint8_t* bytes, std::size_t count, std::vector<std::uint32_t>& into)
{
    const bool swap = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    constexpr std::size_t pieceSize = 4096;
    std::uint32_t piece[pieceSize];
    for (std::size_t start = 0; start < count; start += pieceSize) {
        const std::size_t length = std::min(pieceSize, count - start);
        std::memcpy(piece, bytes + 4 * start, 4 * length);
        // Bytes 00 12 34 56 from a most-significant-first server load as 0x56341200 on a
        // little-endian machine, swap to 0x00123456 and end as 0xFF123456.
        for (std::size_t index = 0; index < length; ++index)
            piece[index] = (swap ? __builtin_bswap32(piece[index]) : piece[index]) | 0xFF000000u;
        into.insert(into.end(), piece, piece + length);
    }
}

// Blends a premultiplied source over the destination, channel by channel with alpha among them:
// 0x80800000 over 0xFF0000FF keeps 127/255 of the destination and gives 0xFF80007F.
std::uint32_t over(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t alpha = source >> 24;
    if (alpha == 0xFF)
        return source;
    const std::uint32_t keep = 255 - alpha;
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFF;
        const std::uint32_t d = (destination >> shift) & 0xFF;
        // Adding 127 rounds the division to the nearest value; the clamp keeps a colour larger
        // than its alpha from carrying into the next channel.
        result |= std::min<std::uint32_t>(255, s + (d * keep + 127) / 255) << shift;
    }
    return result;
}

} // namespace

X11DisplayStills::X11DisplayStills(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), segment_(connection_), cursorExtension_(serverHasCursorImages(connection_->get()))
{
}

DisplayStills::Still X11DisplayStills::capture(const PixelArea& area, bool showsCursor)
{
    const xcb_screen_t& screen = connection_->screen();
    // GetImage on a window fails for a rectangle that reaches past the screen. The bound also
    // makes width and height fit the requests' 16-bit fields.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0
        || area.x + area.width > screen.width_in_pixels || area.y + area.height > screen.height_in_pixels)
        return std::string("the area lies outside the screen");
    if (screen.root_depth != 24 && screen.root_depth != 32)
        return std::string("the screen's pixel format is not one of 24 or 32 bits");
    CapturedImage image;
    image.width = area.width;
    image.height = area.height;
    image.pixels = pixelRoom(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    usedSharedMemory_ = readShared(area, image);
    // readShared appends nothing unless it succeeds, so the bands do not add to half a picture.
    // Bands that fail midway leave a partial image, which is dropped with the error.
    if (!usedSharedMemory_ && !readInBands(area, image))
        return std::string("the screen's pixels could not be read");
    if (showsCursor && cursorExtension_)
        drawCursor(area, image);
    return image;
}

bool X11DisplayStills::readShared(const PixelArea& area, CapturedImage& image)
{
    const std::size_t count = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
    if (!segment_.ensure(count * 4))
        return false;
    xcb_connection_t* c = connection_->get();
    // The server fills the segment from offset 0 before it replies, so the pixels may be read only
    // once the reply is here.
    auto reply = x11Reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, connection_->root(), static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                          static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height),
                          ~std::uint32_t{0}, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_.id(), 0),
        nullptr));
    if (!reply)
        return false;
    appendPixels(c, segment_.data(), count, image.pixels);
    return true;
}

bool X11DisplayStills::readInBands(const PixelArea& area, CapturedImage& image)
{
    xcb_connection_t* c = connection_->get();
    // The largest request is counted in 4-byte units; a quarter of it in
    // bytes per band keeps each reply well inside what any server sends.
    const std::size_t maximumBytes = std::max<std::size_t>(xcb_get_maximum_request_length(c), 65536);
    // At the floor of 65536 bytes, an area 1920 pixels wide gets 65536 / 7680 = 8 rows a band, so
    // 1080 rows take 135 requests. Above 16384 pixels of width the division gives 0, and without
    // the minimum of one row the loop would not advance.
    const int rowsPerBand =
        std::max(1, static_cast<int>(maximumBytes / (static_cast<std::size_t>(area.width) * 4)));
    // The screen can change between two bands, as each is a request of its own.
    for (int row = 0; row < area.height; row += rowsPerBand) {
        const int rows = std::min(rowsPerBand, area.height - row);
        auto reply = x11Reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_->root(), static_cast<std::int16_t>(area.x),
                          static_cast<std::int16_t>(area.y + row), static_cast<std::uint16_t>(area.width),
                          static_cast<std::uint16_t>(rows), ~std::uint32_t{0}),
            nullptr));
        const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(area.width);
        if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < count * 4)
            return false;
        appendPixels(c, xcb_get_image_data(reply.get()), count, image.pixels);
    }
    return true;
}

void X11DisplayStills::drawCursor(const PixelArea& area, CapturedImage& image)
{
    xcb_connection_t* c = connection_->get();
    auto cursor =
        x11Reply(xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!cursor)
        return;
    // The cursor's pixels are premultiplied ARGB, one 32-bit value each.
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    // The cursor position is that of its hotspot in root coordinates. With x 500, hotspot 4 and an
    // area starting at 450, the picture's left column is 46; it is negative when the cursor hangs
    // over the area's left edge.
    const int left = cursor->x - cursor->xhot - area.x;
    const int top = cursor->y - cursor->yhot - area.y;
    for (int y = 0; y < cursor->height; ++y) {
        const int row = top + y;
        if (row < 0 || row >= image.height)
            continue;
        for (int x = 0; x < cursor->width; ++x) {
            const int column = left + x;
            if (column < 0 || column >= image.width)
                continue;
            std::uint32_t& target =
                image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) + column];
            target = over(pixels[static_cast<std::size_t>(y) * cursor->width + x], target);
        }
    }
}

} // namespace platform
