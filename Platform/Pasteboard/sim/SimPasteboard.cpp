#include "Platform/Pasteboard/sim/SimPasteboard.h"

namespace platform {

void SimPasteboard::copyString(std::string text)
{
    ++changeCount_;
    string_ = std::move(text);
    fileURLs_.clear();
}

void SimPasteboard::copyFiles(std::vector<std::string> fileURLs, std::optional<std::string> text)
{
    ++changeCount_;
    string_ = std::move(text);
    fileURLs_.clear();
    for (auto& url : fileURLs) {
        if (url.starts_with("file://"))
            fileURLs_.push_back(std::move(url));
    }
}

void SimPasteboard::clear()
{
    ++changeCount_;
    string_.reset();
    fileURLs_.clear();
}

} // namespace platform
