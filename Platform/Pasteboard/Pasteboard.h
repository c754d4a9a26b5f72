#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The general clipboard as the application reads it: its plain text and the
// files copied in a file manager, and a count that moves on every change of
// its contents, by this program or any other. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual std::int64_t changeCount() const = 0;
    // The plain text on the clipboard; nothing when it holds none.
    virtual std::optional<std::string> string() const = 0;
    // The copied files as "file://" URLs, in their order; URLs of any other
    // scheme are left out. Empty when no files are on the clipboard.
    virtual std::vector<std::string> fileURLs() const = 0;
};

} // namespace platform
