#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the desktop says of one application identifier. `notInstalled` is
// said only when the desktop is sure; anything that kept it from looking
// (a folder it could not read, an entry it could not parse, an entry whose
// file lies on a drive that is not there) is `lookupFailed`, which may pass.
enum class ApplicationLookupStatus { installed, notInstalled, lookupFailed };

struct ApplicationLookupResult {
    ApplicationLookupStatus status = ApplicationLookupStatus::notInstalled;
    // When installed: where the desktop found the application (its bundle,
    // or its desktop entry), and the name it shows for it, which may be
    // empty when it names none.
    std::filesystem::path location{};
    std::string displayName{};
    // When the lookup failed: why, in a sentence.
    std::string failure{};
    // When installed: the icon the desktop shows for it, an icon theme's
    // name or a file; empty when it names none.
    std::string icon{};

    static ApplicationLookupResult notInstalled() { return {}; }
    static ApplicationLookupResult failed(std::string why)
    {
        return {ApplicationLookupStatus::lookupFailed, {}, {}, std::move(why)};
    }

    bool operator==(const ApplicationLookupResult&) const = default;
};

// Finds installed applications by their bundle identifier (on Linux, the
// desktop-entry id without ".desktop"). Reads only; may be called from any
// thread.
class ApplicationLookup {
public:
    virtual ~ApplicationLookup() = default;

    virtual ApplicationLookupResult lookUpApplication(std::string_view bundleIdentifier) const = 0;
    // The identifier of the application at `location` (a bundle, a desktop
    // entry), as a chooser of applications returns it; nothing when no
    // application is there.
    virtual std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const = 0;
};

} // namespace platform
