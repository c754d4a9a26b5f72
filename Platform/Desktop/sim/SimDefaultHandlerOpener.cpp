// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDefaultHandlerOpener.h"

namespace platform {

DesktopOpenResult SimDefaultHandlerOpener::openItem(const std::filesystem::path& item)
{
    // An item is known by its plain path, so refuse() must be given exactly that text.
    return open(item.string());
}

DesktopOpenResult SimDefaultHandlerOpener::openLocation(const std::string& uri) { return open(uri); }

DesktopOpenResult SimDefaultHandlerOpener::open(std::string target)
{
    std::lock_guard lock(mutex_);
    // A refused target returns before it is recorded, so opened() lists only what did open, in
    // order and with repeats.
    if (refused_.contains(target))
        return DesktopOpenResult::failed("No application opens " + target);
    opened_.push_back(std::move(target));
    return DesktopOpenResult::success();
}

void SimDefaultHandlerOpener::refuse(std::string target)
{
    std::lock_guard lock(mutex_);
    refused_.insert(std::move(target));
}

std::vector<std::string> SimDefaultHandlerOpener::opened() const
{
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so later requests do not change what the caller
    // got.
    return opened_;
}

} // namespace platform
