// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <utility>

namespace platform {

// A clipboard that a test fills, as other programs would: each fill is one
// change and replaces the whole contents. A type may be offered without
// data, as an owner that lists a type and then fails to deliver it.
class SimPasteboard final : public Pasteboard {
public:
    struct Offer {
        std::string type;
        std::optional<std::string> data;
    };

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override;
    std::optional<std::string> data(std::string_view type) const override;
    // The data of the first plain-text type offered.
    std::optional<std::string> string() const override;
    // The file URLs of the offered URI list.
    std::vector<std::string> fileURLs() const override;

    void clearContents() override { clear(); }
    // What this program writes is offered to itself as Qt offers it: text
    // as plain text alone, an image under Qt's own image type (as it is:
    // the sim does not decode images).
    void setString(std::string_view text) override;
    bool setImage(std::string_view encodedImage) override;

    // Text alone, as a text editor copies it.
    void copyString(std::string text);
    // Files, as a file manager copies them: their URLs, and their paths as
    // text, one a line.
    void copyFiles(std::vector<std::string> fileURLs, std::optional<std::string> text);
    // Any offer, in the owner's order.
    void copy(std::vector<Offer> offers);
    void clear();

    // Reads of the contents so far (types and data), so a test can tell a
    // poll that only looked at the count.
    int contentReads() const { return contentReads_; }

private:
    std::int64_t changeCount_ = 0;
    std::vector<Offer> offers_;
    mutable int contentReads_ = 0;
};

} // namespace platform
