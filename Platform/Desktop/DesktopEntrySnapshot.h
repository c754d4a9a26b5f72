// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// One installed application as its desktop entry (or bundle) describes it.
// The id is what a bundle identifier is elsewhere: on Linux the desktop-file
// id without ".desktop" ("org.gnome.Nautilus", "kde-dolphin").
struct DesktopEntryRecord {
    std::string id;
    // The localised Name; may be empty when the entry names none.
    std::string name;
    std::filesystem::path location;
    // An icon theme's name or a file; empty when it names none.
    std::string icon;
    // Whether lists of applications (a launcher's catalogue) show it: the
    // entry does not ask to stay out of menus (NoDisplay, OnlyShowIn and
    // NotShowIn for this desktop) and the program its TryExec names is
    // there.
    bool listed = true;
    // The entry is a file manager: its categories say FileManager, or it
    // opens folders (inode/directory) as a core part of the desktop.
    bool fileManager = false;
    // What it starts, to tell two entries of one program: "flatpak:<id>"
    // or "snap:<name>" for a packaged application, else the program its
    // Exec line names, as PATH finds it ("/usr/bin/caja"). Empty when that
    // tells nothing: no Exec line, or one that runs a shell, an interpreter
    // or another launcher, whose program is no application of its own.
    std::string program{};

    bool operator==(const DesktopEntryRecord&) const = default;
};

// The desktop's applications at one reading: a plain value that every
// thread may read. The first folder holding an entry of an id decides for
// that id; an entry marked deleted (Hidden, or no application) decides too.
struct DesktopEntrySnapshot {
    // An identifier that stands for whichever application handles a
    // content type, such as the file manager's for "inode/directory".
    struct Alias {
        std::string contentType;
        // The id of the application that handles it; none when none does.
        std::optional<std::string> handler;

        bool operator==(const Alias&) const = default;
    };

    // False until the folders were read once: every lookup fails then.
    bool read = false;
    std::map<std::string, DesktopEntryRecord, std::less<>> installed;
    // Ids whose deciding entry says the application is gone.
    std::set<std::string, std::less<>> deleted;
    // Ids whose entries could not be read, with why (the first reason).
    std::map<std::string, std::string, std::less<>> unreadable;
    // Parts of the folders that could not be read, each with the id prefix
    // of what it may hold ("" for a whole folder, "kde-" for its kde
    // subfolder) and why.
    std::vector<std::pair<std::string, std::string>> unreadableFolders;
    std::map<std::string, Alias, std::less<>> aliases;

    ApplicationLookupResult lookUp(std::string_view id) const;
    // The installed application that the alias `id` stands for now; nothing
    // when it is no alias or no installed application fills its role.
    std::optional<std::string> applicationFor(std::string_view id) const;
    // The id of the installed entry at `location`; nothing when none is.
    std::optional<std::string> identifierAt(const std::filesystem::path& location) const;

    bool operator==(const DesktopEntrySnapshot&) const = default;

private:
    ApplicationLookupResult lookUpEntry(std::string_view id) const;
};

} // namespace platform
