#pragma once

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/PhoneShare/PhoneShare.h"

namespace platform {

// KDE Connect's daemon on the session bus: its reachable paired devices and
// each device's share plugin. Every call waits at most a second for the
// daemon, so a hung daemon cannot hang the panel for long.
class KdeConnectPhoneShare final : public PhoneShare {
public:
    // An empty address: the user's session bus.
    explicit KdeConnectPhoneShare(std::string busAddress = {});

    std::vector<PhoneDevice> reachablePhones() override;
    bool shareFile(const std::string& deviceId, const std::filesystem::path& file) override;
    bool shareText(const std::string& deviceId, const std::string& text,
                   const std::filesystem::path& textFile) override;

private:
    GDBusConnection* bus();
    bool callShare(const std::string& deviceId, const char* method, const std::string& argument,
                   std::string& failure);

    std::string address_;
    GioBusConnection bus_;
};

} // namespace platform
