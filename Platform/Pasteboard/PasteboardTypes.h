// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace platform::pasteboardTypes {

// The names under which X11 owners offer plain text, UTF-8 first: the MIME
// form, the older selection target, and the bare MIME type.
inline constexpr std::array<std::string_view, 3> plainText{"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};
inline constexpr std::string_view png = "image/png";
inline constexpr std::string_view tiff = "image/tiff";
inline constexpr std::string_view bmp = "image/bmp";
inline constexpr std::string_view jpeg = "image/jpeg";
// An image this program itself put on the clipboard, as Qt offers it within
// the program (other programs get it in the image types above); its data
// reads as PNG.
inline constexpr std::string_view ownImage = "application/x-qt-image";
// Copied files, one URL a line.
inline constexpr std::string_view uriList = "text/uri-list";

} // namespace platform::pasteboardTypes
