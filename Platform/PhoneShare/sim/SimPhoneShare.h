// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/PhoneShare/PhoneShare.h"

#include <memory>
#include <optional>

namespace platform {

// Phones set by the test; every hand-over is recorded with the file's
// contents as they were when it was handed over. Answers come on the main
// queue, after the call, as they do from a real service.
class SimPhoneShare final : public PhoneShare {
public:
    struct Sent {
        std::string deviceId;
        std::filesystem::path file;
        // The text for a text sent as a text.
        std::optional<std::string> text;

        bool operator==(const Sent&) const = default;
    };

    explicit SimPhoneShare(Scheduler& scheduler) : main_(scheduler.mainQueue()) {}

    void reachablePhones(Phones done) override;
    void shareFile(const std::string& deviceId, const std::filesystem::path& file, Taken done) override;
    void shareText(const std::string& deviceId, const std::string& text, const std::filesystem::path& textFile,
                   Taken done) override;

    std::vector<PhoneDevice> phones;
    std::vector<Sent> sent;

private:
    std::shared_ptr<Queue> main_;
};

} // namespace platform
