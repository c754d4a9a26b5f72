// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/PhoneSharing.h"

namespace tervalin::app {

// Puts the bytes of a clipboard item into a private file, then passes its path to the phone
// service. Both sends write first and stop with false if no file comes back, so `taken` is never
// called in that case.
std::optional<std::string> PhoneSharing::pngOf(const ClipboardItem& item)
{
    // Tried first: a stored PNG spares looking at the copied type.
    if (item.imageData)
        return *item.imageData;
    const ClipboardImage* image = item.image();
    if (image && image->type == "image/png")
        return *image->encoded;
    return std::nullopt;
}

bool PhoneSharing::sendImage(const std::string& deviceId, const ClipboardItem& item, platform::PhoneShare::Taken taken)
{
    const auto png = pngOf(item);
    if (!png)
        return false;
    const auto file = files_.write(*png, "png");
    if (!file)
        return false;
    share_.shareFile(deviceId, *file, std::move(taken));
    return true;
}

bool PhoneSharing::sendText(const std::string& deviceId, const std::string& text, platform::PhoneShare::Taken taken)
{
    const auto file = files_.write(text, "txt");
    if (!file)
        return false;
    share_.shareText(deviceId, text, *file, std::move(taken));
    return true;
}

} // namespace tervalin::app
