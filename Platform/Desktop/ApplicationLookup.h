// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopEntrySnapshot.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The installed applications as the desktop describes them, kept in memory
// and brought up to date by the backend whenever the desktop's application
// folders change. Reading the snapshot (and so every lookup) touches no
// file, so the user interface may ask as often as it draws. Every member
// may be called from any thread.
class ApplicationLookup {
public:
    virtual ~ApplicationLookup() = default;

    // The applications as last read; never null. Before the first reading
    // has finished every lookup fails (a passing state), none says gone.
    virtual std::shared_ptr<const DesktopEntrySnapshot> snapshot() const = 0;
    // `handler` runs on `queue` after the snapshot changed, until the
    // subscription ends.
    [[nodiscard]] virtual Subscription observeChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) = 0;

    // The identifier of the application at `location` (a bundle, a desktop
    // entry), as a chooser of applications returns it; nothing when no
    // application is there. A file outside the snapshot is read.
    virtual std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const = 0;

    ApplicationLookupResult lookUpApplication(std::string_view bundleIdentifier) const
    {
        return snapshot()->lookUp(bundleIdentifier);
    }
};

} // namespace platform
