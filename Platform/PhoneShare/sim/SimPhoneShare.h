#pragma once

#include "Platform/PhoneShare/PhoneShare.h"

#include <optional>

namespace platform {

// Phones set by the test; every hand-over is recorded with the file's
// contents as they were when it was handed over.
class SimPhoneShare final : public PhoneShare {
public:
    struct Sent {
        std::string deviceId;
        std::filesystem::path file;
        // The text for a text sent as a text.
        std::optional<std::string> text;

        bool operator==(const Sent&) const = default;
    };

    std::vector<PhoneDevice> reachablePhones() override { return phones; }
    bool shareFile(const std::string& deviceId, const std::filesystem::path& file) override;
    bool shareText(const std::string& deviceId, const std::string& text,
                   const std::filesystem::path& textFile) override;

    std::vector<PhoneDevice> phones;
    std::vector<Sent> sent;
};

} // namespace platform
