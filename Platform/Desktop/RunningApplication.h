#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace platform {

// One running application as the desktop knows it. Either text can be
// missing: helper programs often have no bundle identifier, some no name.
struct RunningApplication {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    pid_t processIdentifier = 0;

    bool operator==(const RunningApplication&) const = default;
};

} // namespace platform
