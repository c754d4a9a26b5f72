// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/QRCode.h"

#include <qrencode.h>

#include <memory>

namespace platform {

// Gives the modules row by row, without a quiet margin, or nothing for an empty message.
std::optional<QRCodeModules> makeQRCode(std::string_view message)
{
    if (message.empty())
        return std::nullopt;
    // Version 0: the smallest version that holds the message.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(message.size()), reinterpret_cast<const unsigned char*>(message.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    // The library returns null when it cannot encode, for example when the message exceeds the
    // largest version.
    if (!code || code->width <= 0)
        return std::nullopt;
    QRCodeModules modules;
    modules.width = code->width;
    const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    modules.dark.reserve(count);
    // Only the lowest bit says whether a module is dark; the others describe its role. A 21-module
    // side gives 441 entries.
    for (std::size_t i = 0; i < count; ++i)
        modules.dark.push_back((code->data[i] & 1U) != 0);
    return modules;
}

} // namespace platform
