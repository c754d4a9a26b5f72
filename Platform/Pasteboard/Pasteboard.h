// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The general clipboard: what its owner offers (types named as MIME types,
// each with its bytes), its plain text and the files copied in a file
// manager, and a count that moves on every change of its contents, by this
// program or any other. Reading the count asks nobody; reading the contents
// may ask the owning program. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual std::int64_t changeCount() const = 0;
    // The types the owner offers, in its order, without repeats; empty when
    // the clipboard holds nothing.
    virtual std::vector<std::string> types() const = 0;
    // The bytes offered for one type; nothing when that type is not offered
    // or the owner gives no data for it.
    virtual std::optional<std::string> data(std::string_view type) const = 0;
    // The plain text on the clipboard, as UTF-8; nothing when it holds none.
    virtual std::optional<std::string> string() const = 0;
    // The copied files as "file://" URLs, in their order; URLs of any other
    // scheme are left out. Empty when no files are on the clipboard.
    virtual std::vector<std::string> fileURLs() const = 0;

    // --- Writing. Each is one change of the contents.
    virtual void clearContents() = 0;
    virtual void setString(std::string_view text) = 0;
    // Puts an encoded image (PNG, JPEG, ...) on the clipboard, offered in the
    // image types the platform usually offers. False, changing nothing, when
    // the bytes are no image.
    virtual bool setImage(std::string_view encodedImage) = 0;
};

} // namespace platform
