#include "Platform/PhoneShare/sim/SimPhoneShare.h"

#include <algorithm>

namespace platform {

namespace {

bool known(const std::vector<PhoneDevice>& phones, const std::string& id)
{
    return std::ranges::any_of(phones, [&id](const PhoneDevice& phone) { return phone.id == id; });
}

} // namespace

bool SimPhoneShare::shareFile(const std::string& deviceId, const std::filesystem::path& file)
{
    if (!known(phones, deviceId))
        return false;
    sent.push_back({deviceId, file, std::nullopt});
    return true;
}

bool SimPhoneShare::shareText(const std::string& deviceId, const std::string& text,
                              const std::filesystem::path& textFile)
{
    if (!known(phones, deviceId))
        return false;
    sent.push_back({deviceId, textFile, text});
    return true;
}

} // namespace platform
