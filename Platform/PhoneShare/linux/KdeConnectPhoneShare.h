#pragma once

#include "Platform/PhoneShare/PhoneShare.h"

#include <memory>

namespace platform {

// KDE Connect's daemon on the session bus: its reachable paired devices and
// each device's share plugin. Every call waits at most a second for the
// daemon, so a hung daemon cannot hang the panel for long.
class KdeConnectPhoneShare final : public PhoneShare {
public:
    // An empty address: the user's session bus.
    explicit KdeConnectPhoneShare(std::string busAddress = {});
    ~KdeConnectPhoneShare() override;

    std::vector<PhoneDevice> reachablePhones() override;
    bool shareFile(const std::string& deviceId, const std::filesystem::path& file) override;
    bool shareText(const std::string& deviceId, const std::string& text,
                   const std::filesystem::path& textFile) override;

private:
    struct Bus;

    bool callShare(const std::string& deviceId, const char* method, const std::string& argument,
                   std::string& failure);

    std::unique_ptr<Bus> bus_;
};

} // namespace platform
