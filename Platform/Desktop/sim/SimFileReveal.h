// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/FileReveal.h"

#include <mutex>
#include <vector>

namespace platform {

// A file manager for tests: records what it was asked to show and answers on
// the caller's queue, as the test scripts it (shown, by default).
class SimFileReveal final : public FileReveal {
public:
    struct Request {
        enum class Kind { revealFile, openFolder };
        Kind kind;
        std::filesystem::path path;

        friend bool operator==(const Request&, const Request&) = default;
    };

    void revealFile(const std::filesystem::path& item, std::shared_ptr<Queue> queue, Completion done) override;
    void openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue, Completion done) override;

    // The answer to every later request.
    void setAnswer(DesktopOpenResult answer);
    std::vector<Request> requests() const;

private:
    void record(Request request, const std::shared_ptr<Queue>& queue, Completion done);

    mutable std::mutex mutex_;
    DesktopOpenResult answer_ = DesktopOpenResult::success();
    std::vector<Request> requests_;
};

} // namespace platform
