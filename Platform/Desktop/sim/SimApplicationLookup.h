// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <memory>
#include <mutex>

namespace platform {

// A catalogue of installed applications that a test fills. An application
// may be made unreadable for a while (its drive away, an update under way):
// its lookups then fail without saying it is gone. Every change of the
// script makes a new snapshot and is announced, as a desktop's folders
// changing would be.
class SimApplicationLookup final : public ApplicationLookup {
public:
    SimApplicationLookup();

    // Its location is "/Applications/<displayName>.app" unless given; its
    // icon an icon theme's name or a file, or none.
    void install(std::string bundleIdentifier, std::string displayName,
                 std::optional<std::filesystem::path> location = std::nullopt, std::string icon = {});
    void uninstall(std::string_view bundleIdentifier);
    void setUnreadable(std::string_view bundleIdentifier, bool unreadable);
    // Whether lists of applications show the installed application (its
    // entry may ask to stay out of menus).
    void setListed(std::string_view bundleIdentifier, bool listed);
    // Whether the installed application's entry is a file manager's.
    void setFileManager(std::string_view bundleIdentifier, bool fileManager);
    // What the installed application's entry starts (DesktopEntryRecord::program).
    void setProgram(std::string_view bundleIdentifier, std::string program);
    // `identifier` stands for whichever application opens `contentType`,
    // which is `handler` (none: no application opens it).
    void setContentTypeHandler(std::string identifier, std::string contentType, std::optional<std::string> handler);

    std::shared_ptr<const DesktopEntrySnapshot> snapshot() const override;
    [[nodiscard]] Subscription observeChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;
    std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const override;

private:
    void change(const std::function<void()>& edit);

    mutable std::mutex mutex_;
    std::map<std::string, DesktopEntryRecord, std::less<>> installed_;
    std::set<std::string, std::less<>> unreadable_;
    std::map<std::string, DesktopEntrySnapshot::Alias, std::less<>> aliases_;
    std::shared_ptr<const DesktopEntrySnapshot> snapshot_;
    SimObserverList<> observers_;
};

} // namespace platform
