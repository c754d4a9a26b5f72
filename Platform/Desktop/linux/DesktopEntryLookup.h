#pragma once

#include "Platform/Desktop/ApplicationLookup.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Installed applications as the desktop's entries describe them: an
// application is installed when a desktop entry of its id ("org.gnome.Nautilus"
// for org.gnome.Nautilus.desktop, "kde-dolphin" also for kde/dolphin.desktop)
// lies in one of the applications folders of the XDG data directories, the
// first folder that has one deciding. An entry marked Hidden is one the user
// deleted. Whatever keeps the lookup from seeing an entry clearly (a folder
// it may not read, a link to a drive that is away, an entry that does not
// parse, as while a package manager rewrites it) fails the lookup instead of
// calling the application gone.
class DesktopEntryLookup final : public ApplicationLookup {
public:
    // The desktop-file id ("org.gnome.Nautilus.desktop") of the application
    // that opens a content type by default; nothing when none is set.
    using DefaultApplicationFinder = std::function<std::optional<std::string>(const std::string& contentType)>;

    struct Options {
        // Highest precedence first; empty: standardApplicationFolders().
        std::vector<std::filesystem::path> applicationFolders{};
        // Identifiers that stand for whichever application opens a content
        // type, such as the file manager's identifier for "inode/directory".
        std::map<std::string, std::string, std::less<>> contentTypeAliases{};
        // Empty: gioDefaultApplication().
        DefaultApplicationFinder defaultApplicationFor{};
    };

    explicit DesktopEntryLookup(Options options);

    // $XDG_DATA_HOME/applications (~/.local/share/applications), then each
    // of $XDG_DATA_DIRS (/usr/local/share:/usr/share) with /applications.
    static std::vector<std::filesystem::path> standardApplicationFolders();
    // The default application as GIO's MIME associations name it.
    static DefaultApplicationFinder gioDefaultApplication();

    ApplicationLookupResult lookUpApplication(std::string_view bundleIdentifier) const override;
    // The id of a desktop entry file that describes an application.
    std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const override;

private:
    ApplicationLookupResult lookUpEntry(std::string_view desktopID) const;

    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::string, std::less<>> aliases_;
    DefaultApplicationFinder defaultApplicationFor_;
};

} // namespace platform
