// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tervalin::app {

// What the phone popover of a text row shows: the text as a QR code with a
// caption, or the note that it is too long, each with a way to send the text
// over KDE Connect instead.
struct PhoneQRPopoverModel {
    // The largest text, in UTF-8 bytes, drawn as a code.
    static constexpr std::int64_t qrByteLimit = 1200;
    // The side of the drawn code, in points.
    static constexpr int codeSide = 190;

    enum class Layout { code, tooLong };

    // The code layout when the text's UTF-8 bytes stay within `limit` and
    // `canMakeCode` draws it; otherwise the too-long one. The text is taken
    // as stored, never trimmed.
    static Layout layoutFor(std::string_view text, std::int64_t limit,
                            const std::function<bool(std::string_view)>& canMakeCode);
    // "Scan to open this link…" for a text that, trimmed, starts with
    // "http://" or "https://" (letter case counts); the plain-text caption
    // otherwise.
    static std::string_view captionFor(std::string_view text);
};

} // namespace tervalin::app
