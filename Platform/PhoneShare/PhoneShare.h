// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A phone the user paired with this computer, reachable now.
struct PhoneDevice {
    std::string id;
    std::string name;

    bool operator==(const PhoneDevice&) const = default;
};

// Hands files and texts to the user's paired phones. The service is another
// program that may be slow or hung, so every call returns at once and its
// answer comes later, on the main queue, never inside the call. Called on
// the main queue.
class PhoneShare {
public:
    using Phones = std::function<void(std::vector<PhoneDevice>)>;
    // Whether the service took what it was given.
    using Taken = std::function<void(bool)>;

    virtual ~PhoneShare() = default;

    // The paired phones that can be reached now; none without the service.
    virtual void reachablePhones(Phones done) = 0;
    // Sends the file; the service reads it while it sends.
    virtual void shareFile(const std::string& deviceId, const std::filesystem::path& file, Taken done) = 0;
    // Sends the text as a text, or as `textFile` (which holds it) where the
    // service cannot send a text by itself.
    virtual void shareText(const std::string& deviceId, const std::string& text,
                           const std::filesystem::path& textFile, Taken done) = 0;
};

} // namespace platform
