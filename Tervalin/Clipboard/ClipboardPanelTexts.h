// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::app::clipboard_texts {

// The words of the clipboard history panel, its rows, the phone popover and
// the image picker, in one place for the views and their tests.
inline constexpr std::string_view panelTitle = "Clipboard history";
inline constexpr std::string_view clear = "Clear";
// Kept apart from noMatches: a blank query filters nothing out, so an empty list then means an
// empty history.
inline constexpr std::string_view nothingCopied = "Nothing copied yet";
inline constexpr std::string_view searchPlaceholder = "Search clipboard";
inline constexpr std::string_view clearSearch = "Clear search";
// A non-blank query can also come to nothing in a history that holds only images, since
// filteredItems skips them.
inline constexpr std::string_view noMatches = "No matches";
inline constexpr std::string_view imageLabel = "Image";
inline constexpr std::string_view sendImageTip = "Send to your phone (KDE Connect)";
inline constexpr std::string_view sendTextTip = "Send to your phone (QR)";
inline constexpr std::string_view pin = "Pin";
inline constexpr std::string_view unpin = "Unpin";
inline constexpr std::string_view remove = "Remove";
// Returned by PhoneQRPopoverModel::captionFor as a view, without a copy; that holds because a
// literal lives as long as the program.
inline constexpr std::string_view linkCaption = "Scan to open this link on your phone.";
// The caption for everything captionFor does not take for a link, including an address typed
// without its scheme.
inline constexpr std::string_view textCaption =
    "Scan to view on your phone. (For longer text, KDE Connect is cleaner.)";
inline constexpr std::string_view sendInstead = "Send via KDE Connect instead";
// Goes with Layout::tooLong, which layoutFor also returns for a text within the byte limit when no
// code could be made from it.
inline constexpr std::string_view tooLong = "This text is too long for a scannable QR code.";
inline constexpr std::string_view send = "Send via KDE Connect";
inline constexpr std::string_view noPhone = "No phone is connected through KDE Connect.";
inline constexpr std::string_view pickerTitle = "Paste from clipboard history";
inline constexpr std::string_view cancel = "Cancel";
inline constexpr std::string_view noImages = "No images in clipboard history";
inline constexpr std::string_view insertImage = "Insert this image";

} // namespace tervalin::app::clipboard_texts
