// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/x11/X11WindowPixels.h"

#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/X11/X11Reply.h"

#include <cstring>

#include <xcb/composite.h>
#include <xcb/shm.h>

namespace platform {

namespace {

// Bits per pixel the server uses in images of this depth; 0 when it has no
// such format.
int bitsPerPixel(xcb_connection_t* c, std::uint8_t depth)
{
    // Depth does not settle the storage size: a server may pack depth 24 into 24 bits, so grab()
    // checks for 32 explicitly.
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

} // namespace

X11WindowPixels::X11WindowPixels(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), segment_(connection_)
{
}

bool X11WindowPixels::redirectTopLevelWindows(X11Connection& connection)
{
    xcb_connection_t* c = connection.get();
    auto version = x11Reply(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
    // Naming a window's pixmap, which grab() relies on, came with Composite 0.2.
    if (!version || (version->major_version == 0 && version->minor_version < 2))
        return false;
    // Automatic redirection leaves the server drawing the windows to the screen itself; the
    // redirection ends with the connection.
    const auto error = x11Check(
        c, xcb_composite_redirect_subwindows_checked(c, connection.root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    return error == nullptr;
}

// Returns a pointer into the segment or into storage, so it holds only while storage lives and
// until the next read through the segment. Plain GetImage is used only if there is no segment; a
// failed shared read is an error, not a reason to retry.
std::variant<std::string, const std::uint8_t*> X11WindowPixels::read(xcb_pixmap_t pixmap, int width, int height,
                                                                   std::string& storage)
{
    xcb_connection_t* c = connection_->get();
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (segment_.ensure(size)) {
        auto reply = x11Reply(xcb_shm_get_image_reply(
            c,
            xcb_shm_get_image(c, pixmap, 0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                              ~std::uint32_t{0}, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_.id(), 0),
            nullptr));
        if (!reply)
            return std::string("the window's pixels could not be read");
        return segment_.data();
    }
    auto reply = x11Reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~std::uint32_t{0}),
        nullptr));
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < size)
        return std::string("the window's pixels could not be read");
    // The reply is freed on return, so its bytes are copied to storage owned by the caller.
    storage.assign(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())), size);
    return reinterpret_cast<const std::uint8_t*>(storage.data());
}

X11WindowPixels::Grab X11WindowPixels::grab(xcb_window_t window)
{
    xcb_connection_t* c = connection_->get();
    // Redirection covers the root's direct children, so the pixmap belongs to the top-level
    // window, which under a reparenting window manager is the frame around the client.
    const xcb_window_t top = X11ClientList::topLevelOf(*connection_, window);
    if (top == XCB_WINDOW_NONE)
        return std::string("the window is gone");
    auto attributes = x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
    auto geometry = x11Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (!attributes || !geometry)
        return std::string("the window is gone");
    // Only a viewable window can have its pixmap named.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::string("the window is not drawn (minimised, or on another desktop)");
    const int width = geometry->width;
    const int height = geometry->height;
    const std::uint8_t depth = geometry->depth;
    if ((depth != 24 && depth != 32) || bitsPerPixel(c, depth) != 32)
        return std::string("the window's pixel format is not one of 24 or 32 bits");

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The name keeps this pixmap alive even if the window is resized or unmapped meanwhile. If the
    // window shrank since its geometry was read, the read asks past the pixmap's edge and fails.
    if (x11Check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap)))
        return std::string("the window has no off-screen copy to read");
    std::string storage;
    const auto pixels = read(pixmap, width, height, storage);
    // Freed before the result is looked at, so the error path frees it too; the pixels are already
    // in this process's memory. The flush sends the request, as no reply is awaited.
    xcb_free_pixmap(c, pixmap);
    connection_->flush();
    if (const auto* error = std::get_if<std::string>(&pixels))
        return *error;

    // 0xAARRGGBB in the server's byte order; a window without alpha is
    // opaque, one with alpha is premultiplied already, as X draws it.
    const auto* bytes = std::get<const std::uint8_t*>(pixels);
    const bool swap = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // At depth 24 the top byte carries no meaning: 0x00336699 becomes 0xFF336699. At depth 32,
    // or-ing with 0 leaves a pixel such as 0x80402010 alone.
    const std::uint32_t opaque = depth == 24 ? 0xFF000000u : 0u;
    CapturedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t index = 0; index < image.pixels.size(); ++index) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bytes + 4 * index, 4);
        if (swap)
            pixel = __builtin_bswap32(pixel);
        image.pixels[index] = pixel | opaque;
    }
    return image;
}

} // namespace platform
