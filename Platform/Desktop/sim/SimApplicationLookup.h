#pragma once

#include "Platform/Desktop/ApplicationLookup.h"

#include <map>
#include <mutex>

namespace platform {

// A catalogue of installed applications that a test fills. An application
// may be made unreadable for a while (its drive away, an update under way):
// its lookups then fail without saying it is gone. Counts its lookups.
class SimApplicationLookup final : public ApplicationLookup {
public:
    // Its location is "/Applications/<displayName>.app" unless given; its
    // icon an icon theme's name or a file, or none.
    void install(std::string bundleIdentifier, std::string displayName,
                 std::optional<std::filesystem::path> location = std::nullopt, std::string icon = {});
    void uninstall(std::string_view bundleIdentifier);
    void setUnreadable(std::string_view bundleIdentifier, bool unreadable);

    ApplicationLookupResult lookUpApplication(std::string_view bundleIdentifier) const override;
    std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const override;

    int lookupCount() const;

private:
    struct Entry {
        std::string displayName;
        std::filesystem::path location;
        std::string icon;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> installed_;
    std::map<std::string, bool, std::less<>> unreadable_;
    mutable int lookups_ = 0;
};

} // namespace platform
