#include "Tervalin/Clipboard/PhoneSharing.h"

namespace tervalin::app {

std::optional<std::string> PhoneSharing::pngOf(const ClipboardItem& item)
{
    if (item.imageData)
        return *item.imageData;
    const ClipboardImage* image = item.image();
    if (image && image->type == "image/png")
        return *image->encoded;
    return std::nullopt;
}

bool PhoneSharing::sendImage(const std::string& deviceId, const ClipboardItem& item)
{
    const auto png = pngOf(item);
    if (!png)
        return false;
    const auto file = files_.write(*png, "png");
    return file && share_.shareFile(deviceId, *file);
}

bool PhoneSharing::sendText(const std::string& deviceId, const std::string& text)
{
    const auto file = files_.write(text, "txt");
    return file && share_.shareText(deviceId, text, *file);
}

} // namespace tervalin::app
