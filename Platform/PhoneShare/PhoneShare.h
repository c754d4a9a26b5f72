#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// A phone the user paired with this computer, reachable now.
struct PhoneDevice {
    std::string id;
    std::string name;

    bool operator==(const PhoneDevice&) const = default;
};

// Hands files and texts to the user's paired phones. Main thread only.
class PhoneShare {
public:
    virtual ~PhoneShare() = default;

    // The paired phones that can be reached now; none without the service.
    virtual std::vector<PhoneDevice> reachablePhones() = 0;
    // Sends the file; the service reads it while it sends. True once the
    // service took it.
    virtual bool shareFile(const std::string& deviceId, const std::filesystem::path& file) = 0;
    // Sends the text as a text, or as `textFile` (which holds it) where the
    // service cannot send a text by itself.
    virtual bool shareText(const std::string& deviceId, const std::string& text,
                           const std::filesystem::path& textFile) = 0;
};

} // namespace platform
