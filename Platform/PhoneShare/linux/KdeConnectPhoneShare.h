// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/PhoneShare/PhoneShare.h"

#include <memory>
#include <string>

namespace platform {

// KDE Connect's daemon on the session bus: its reachable paired devices and
// each device's share plugin. The calls wait for the daemon, each at most a
// second, on a queue of their own, never on the main thread; going away
// never waits for them either.
class KdeConnectPhoneShare final : public PhoneShare {
public:
    // An empty address: the user's session bus.
    explicit KdeConnectPhoneShare(Scheduler& scheduler, std::string busAddress = {});
    ~KdeConnectPhoneShare() override;

    void reachablePhones(Phones done) override;
    void shareFile(const std::string& deviceId, const std::filesystem::path& file, Taken done) override;
    void shareText(const std::string& deviceId, const std::string& text, const std::filesystem::path& textFile,
                   Taken done) override;

private:
    struct Bus;

    std::shared_ptr<Bus> bus_;
    std::shared_ptr<Queue> queue_;
    std::shared_ptr<Queue> main_;
};

} // namespace platform
