// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <string_view>

namespace tervalin::app {

// The QR code of the text's UTF-8 bytes drawn as hard black squares on
// white, `pixels` wide and high; a null image when no code can be made.
QImage makeQRCodeImage(std::string_view text, int pixels);

} // namespace tervalin::app
