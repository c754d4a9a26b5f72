// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DefaultHandlerOpener.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// A desktop whose default handlers a test scripts: every item and place
// opens unless refused; each request is recorded ("file://" and the path
// for an item, the URI for a place).
class SimDefaultHandlerOpener final : public DefaultHandlerOpener {
public:
    DesktopOpenResult openItem(const std::filesystem::path& item) override;
    DesktopOpenResult openLocation(const std::string& uri) override;

    // Refuses the item's path or the URI from now on.
    void refuse(std::string target);
    std::vector<std::string> opened() const;

private:
    DesktopOpenResult open(std::string target);

    mutable std::mutex mutex_;
    std::set<std::string> refused_;
    std::vector<std::string> opened_;
};

} // namespace platform
