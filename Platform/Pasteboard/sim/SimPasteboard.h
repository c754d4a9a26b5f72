#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

namespace platform {

// A clipboard that a test fills. Every fill or clear is one change.
class SimPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::string> string() const override { return string_; }
    std::vector<std::string> fileURLs() const override { return fileURLs_; }

    // Text alone, as a text editor copies it.
    void copyString(std::string text);
    // Files, as a file manager copies them: their URLs, and their paths as
    // text, one a line.
    void copyFiles(std::vector<std::string> fileURLs, std::optional<std::string> text);
    void clear();

private:
    std::int64_t changeCount_ = 0;
    std::optional<std::string> string_;
    std::vector<std::string> fileURLs_;
};

} // namespace platform
