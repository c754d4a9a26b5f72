// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopEntryScan.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view entrySuffix = ".desktop";
constexpr const char* entryGroup = "Desktop Entry";
// Deeper than any applications folder is laid out; it also ends a loop of
// linked folders.
constexpr int deepestSubfolder = 8;

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// Frees the error after copying its text, so the caller's pointer is dead afterwards; null is
// accepted.
std::string takeMessage(GError* error)
{
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr)
        g_error_free(error);
    return message;
}

// A missing item or a missing folder on the way to it.
bool isAbsence(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

std::string failureText(const fs::path& path, const std::error_code& error)
{
    return path.string() + ": " + error.message();
}

std::optional<std::string> keyText(GKeyFile* file, const char* key, bool localized)
{
    // Both getters return null for a missing key as well as for a value that cannot be converted,
    // and callers see nothing in either case. The text is GLib's allocation and is freed once
    // copied.
    gchar* value = localized ? g_key_file_get_locale_string(file, entryGroup, key, nullptr, nullptr)
                             : g_key_file_get_string(file, entryGroup, key, nullptr);
    if (value == nullptr)
        return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

// Whether menus show the application: GIO judges NoDisplay, OnlyShowIn and
// NotShowIn for this desktop, and refuses an entry whose TryExec program is
// not there (or that names nothing to run).
bool isListed(GKeyFile* file)
{
    // GIO builds its object from the key file already loaded, so the entry is not read from disk
    // again. The key file stays the caller's; the new object is released here.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(file);
    if (info == nullptr)
        return false;
    const bool shown = g_app_info_should_show(G_APP_INFO(info));
    g_object_unref(info);
    return shown;
}

// The values of a list key ("A;B;C;"), as the entry spells them.
std::vector<std::string> keyList(GKeyFile* file, const char* key)
{
    std::vector<std::string> values;
    // A missing key gives an empty list, the same as a key without values. The array ends with a
    // null pointer, and g_strfreev frees the strings along with it.
    gchar** list = g_key_file_get_string_list(file, entryGroup, key, nullptr, nullptr);
    if (list == nullptr)
        return values;
    for (gchar** value = list; *value != nullptr; ++value)
        values.emplace_back(*value);
    g_strfreev(list);
    return values;
}

// Nemo, for one, names no FileManager category but opens folders as a core
// application; an editor that opens folders (Visual Studio Code) is no
// file manager.
bool isFileManager(GKeyFile* file)
{
    const std::vector<std::string> categories = keyList(file, "Categories");
    const auto hasCategory = [&](std::string_view name) {
        return std::find(categories.begin(), categories.end(), name) != categories.end();
    };
    if (hasCategory("FileManager"))
        return true;
    const std::vector<std::string> types = keyList(file, "MimeType");
    // Both conditions are needed: "Core" alone fits many system tools, and "inode/directory" alone
    // fits programs that merely accept a folder.
    return hasCategory("Core") && std::find(types.begin(), types.end(), "inode/directory") != types.end();
}

// Programs that run what their arguments name: the program they are tells
// nothing of the application.
constexpr std::array<std::string_view, 16> runners{"env",  "sh",   "bash", "dash", "zsh", "python", "perl",
                                                   "ruby", "node", "java", "mono", "wine", "gjs", "pkexec",
                                                   "sudo", "flatpak"};

// A program's name without the version that some carry ("python3.11").
std::string_view unversioned(std::string_view name)
{
    // "python3.11" loses "1", "1", "." and "3" and becomes "python"; "7z" stays, as only the end
    // is trimmed. The result is a view into the caller's text and must not outlive it.
    while (!name.empty() && ((name.back() >= '0' && name.back() <= '9') || name.back() == '.'))
        name.remove_suffix(1);
    return name;
}

// The entry's program (DesktopEntryRecord::program).
std::string programOf(GKeyFile* file)
{
    // The package keys go before Exec, whose first word may name the packaging tool and not the
    // application: "flatpak" is itself among the runners and would give nothing. The prefix keeps
    // these names apart from paths.
    if (const auto flatpak = keyText(file, "X-Flatpak", false); flatpak && !flatpak->empty())
        return "flatpak:" + *flatpak;
    if (const auto snap = keyText(file, "X-SnapInstanceName", false); snap && !snap->empty())
        return "snap:" + *snap;
    const auto exec = keyText(file, "Exec", false);
    gchar** words = nullptr;
    // Parsing fails on unbalanced quotes and on a line without words, so after success words[0]
    // exists. The later words, field codes such as %U among them, play no part.
    if (!exec || !g_shell_parse_argv(exec->c_str(), nullptr, &words, nullptr))
        return {};
    const std::string written = words[0];
    g_strfreev(words);
    const fs::path path(written);
    // "/usr/bin/python3 app.py" has the file name "python3", hence "python", a runner, and so no
    // program. The temporary string lives until the end of this expression, which the view from
    // unversioned() depends on.
    if (std::find(runners.begin(), runners.end(), unversioned(path.filename().string())) != runners.end())
        return {};
    // A path is tidied as text ("/opt/a/../b" becomes "/opt/b") but not checked for existence.
    if (written.find('/') != std::string::npos)
        return path.lexically_normal().string();
    // Links are left as they are: a link is how one multi-call program
    // (a snap's, busybox's) becomes many applications.
    gchar* found = g_find_program_in_path(written.c_str());
    // A bare name that PATH does not have is returned as written, so the record still names
    // something.
    if (found == nullptr)
        return written;
    std::string program = fs::path(found).lexically_normal().string();
    g_free(found);
    return program;
}

// What one entry file says.
struct EntryAnswer {
    enum class Kind { installed, deleted, unreadable };
    // The default has a meaning: readEntry() returns an empty answer for an entry that is Hidden
    // or not an application.
    Kind kind = Kind::deleted;
    DesktopEntryRecord record{};
    std::string failure{};
};

EntryAnswer readEntry(const fs::path& path, std::string id)
{
    KeyFile file(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, &error))
        return {EntryAnswer::Kind::unreadable, {}, path.string() + ": " + takeMessage(error)};
    // Counts as unreadable and not as deleted, since a file still being written can look like
    // this. A deleted answer would also stop later folders from supplying the id.
    if (!g_key_file_has_group(file.get(), entryGroup))
        return {EntryAnswer::Kind::unreadable, {}, path.string() + ": no [Desktop Entry] group"};
    if (g_key_file_get_boolean(file.get(), entryGroup, "Hidden", nullptr))
        return {};
    // An entry without a Type differs from "Application" too and is answered as deleted.
    if (keyText(file.get(), "Type", false) != "Application")
        return {};
    // An entry that menus do not show is still installed; isListed() fills a field of the record
    // and does not filter. The values must follow the order of the record's fields.
    return {EntryAnswer::Kind::installed,
            {std::move(id), keyText(file.get(), "Name", true).value_or(std::string()), path,
             keyText(file.get(), "Icon", false).value_or(std::string()), isListed(file.get()),
             isFileManager(file.get()), programOf(file.get())},
            {}};
}

// Reads one folder of entries (and its subfolders, whose names become parts
// of the ids) into the snapshot, leaving alone the ids a folder read before
// decided.
class FolderReader {
public:
    // Keeps a reference, so the snapshot must outlive the reader. Call read() for the folders from
    // highest to lowest precedence: what is decided first stays.
    explicit FolderReader(DesktopEntrySnapshot& snapshot) : snapshot_(snapshot) {}

    // The prefix is the part of the id that the path so far stands for: empty at the top, "kde-"
    // inside kde, "kde-apps-" inside kde/apps.
    void read(const fs::path& folder, const std::string& prefix, int depth)
    {
        std::error_code error;
        fs::directory_iterator listing(folder, error);
        if (error) {
            // A folder that does not exist is normal and leaves no trace. Other errors are noted
            // with the prefix, which tells which ids might lie in the part that was not seen.
            if (!isAbsence(error))
                snapshot_.unreadableFolders.emplace_back(prefix, failureText(folder, error));
            return;
        }
        std::vector<fs::path> items;
        for (const fs::directory_entry& item : listing)
            items.push_back(item.path());
        // The file system lists in no particular order. Sorting makes the outcome repeatable where
        // two files share an id: a/b-c.desktop and a-b/c.desktop are both "a-b-c", and the one
        // under "a" is read first.
        std::sort(items.begin(), items.end());
        // An entry directly in the folder comes before one of the same id
        // in a subfolder.
        std::vector<fs::path> subfolders;
        for (const fs::path& item : items) {
            const std::string name = item.filename().string();
            // The size check leaves out a file called just ".desktop", whose id would be empty.
            if (name.size() > entrySuffix.size() && name.ends_with(entrySuffix)) {
                readFile(item, prefix + name.substr(0, name.size() - entrySuffix.size()));
                continue;
            }
            // The top folder has depth 0, so folders down to depth 8 are read and deeper ones are
            // not. Links to folders are followed, and an item that cannot be examined is skipped.
            if (depth < deepestSubfolder && fs::is_directory(item, error))
                subfolders.push_back(item);
        }
        for (const fs::path& subfolder : subfolders)
            read(subfolder, prefix + subfolder.filename().string() + "-", depth + 1);
    }

private:
    // An unreadable entry does not decide its id: a later folder may still supply it, and the id
    // then stands among the unreadable ones as well.
    bool isDecided(const std::string& id) const
    {
        return snapshot_.installed.contains(id) || snapshot_.deleted.contains(id);
    }

    void readFile(const fs::path& path, std::string id)
    {
        if (isDecided(id))
            return;
        std::error_code error;
        // A link whose target is away (an unmounted drive) tells nothing.
        const auto status = fs::status(path, error);
        if (error) {
            // The failure is noted under the id, so that it is not mistaken for an entry that
            // never existed.
            snapshot_.unreadable.emplace(id, failureText(path, error));
            return;
        }
        if (!fs::is_regular_file(status))
            return;
        // The id is passed as a copy because it is needed again below as the key.
        EntryAnswer answer = readEntry(path, id);
        switch (answer.kind) {
        case EntryAnswer::Kind::installed:
            snapshot_.installed.emplace(id, std::move(answer.record));
            break;
        case EntryAnswer::Kind::deleted:
            // Remembering the deletion is what makes it work: a Hidden entry in the user's folder
            // keeps the system folder's entry of the same id from being taken as installed.
            snapshot_.deleted.insert(std::move(id));
            break;
        case EntryAnswer::Kind::unreadable:
            snapshot_.unreadable.emplace(std::move(id), std::move(answer.failure));
            break;
        }
    }

    DesktopEntrySnapshot& snapshot_;
};

// Gives the absolute paths of a colon-separated variable in their order: "/a:rel::/b" gives /a and
// /b. Unset and empty both select the fallback.
std::vector<fs::path> folderList(const char* variable, const char* fallback)
{
    std::vector<fs::path> folders;
    const char* value = std::getenv(variable);
    std::istringstream list(value != nullptr && *value != '\0' ? value : fallback);
    for (std::string item; std::getline(list, item, ':');) {
        // Relative entries are invalid and ignored.
        if (!item.empty() && item.front() == '/')
            folders.emplace_back(item);
    }
    return folders;
}

// $<variable>, else $HOME/<homeFallback>.
std::vector<fs::path> homeFolder(const char* variable, const char* homeFallback)
{
    // The empty fallback yields no folders, which is the signal to try HOME below. A variable with
    // nothing but relative paths ends up there too.
    std::vector<fs::path> home = folderList(variable, "");
    if (home.empty()) {
        if (const char* userHome = std::getenv("HOME"); userHome != nullptr && *userHome == '/')
            home.emplace_back(fs::path(userHome) / homeFallback);
    }
    return home;
}

} // namespace

DesktopEntrySnapshot DesktopEntryScan::read() const
{
    DesktopEntrySnapshot snapshot;
    // Set even if folders turn out unreadable; those failures are listed in the snapshot
    // separately.
    snapshot.read = true;
    FolderReader reader(snapshot);
    // The order of the folders is their precedence, since an id decided by one is left alone by
    // the next. An empty list reads nothing: the standard folders are not filled in here.
    for (const fs::path& folder : applicationFolders)
        reader.read(folder, "", 0);
    for (const auto& [id, contentType] : contentTypeAliases) {
        DesktopEntrySnapshot::Alias alias{contentType, std::nullopt};
        // Calling an empty std::function would throw, so without a finder the alias is kept with
        // no handler.
        if (defaultApplicationFor) {
            alias.handler = defaultApplicationFor(contentType);
            // Without the suffix the handler has the same form as the ids of the installed
            // entries. Whether such an entry exists is not checked here.
            if (alias.handler && alias.handler->ends_with(entrySuffix))
                alias.handler->resize(alias.handler->size() - entrySuffix.size());
        }
        snapshot.aliases.emplace(id, std::move(alias));
    }
    return snapshot;
}

std::optional<std::string> DesktopEntryScan::identifierOfEntryFile(const fs::path& location) const
{
    const std::string name = location.filename().string();
    if (!name.ends_with(entrySuffix))
        return std::nullopt;
    std::string id = location.stem().string();
    for (const auto& folder : applicationFolders) {
        // Compared as text, without resolving links: kde/dolphin.desktop below the folder becomes
        // "kde-dolphin". The first folder that contains the file names it; outside them the id
        // stays the file's name without its suffix.
        const fs::path relative = location.lexically_normal().lexically_relative(folder.lexically_normal());
        if (relative.empty() || relative.begin()->string() == "..")
            continue;
        id = relative.string();
        id.resize(id.size() - entrySuffix.size());
        std::replace(id.begin(), id.end(), '/', '-');
        break;
    }
    // The file itself is read here, not a snapshot, so the answer reflects the disk at this
    // moment. Deleted and unreadable entries have no identifier.
    if (readEntry(location, id).kind != EntryAnswer::Kind::installed)
        return std::nullopt;
    return id;
}

std::vector<fs::path> DesktopEntryScan::standardApplicationFolders()
{
    std::vector<fs::path> folders;
    // The user's folder goes first so that its entries override those of the system.
    for (const auto& folder : homeFolder("XDG_DATA_HOME", ".local/share"))
        folders.push_back(folder / "applications");
    for (const auto& folder : folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(folder / "applications");
    return folders;
}

std::vector<fs::path> DesktopEntryScan::standardAssociationFolders()
{
    // These folders are used as they are, with no "applications" added: with HOME=/home/u and no
    // XDG variables set, the result is /home/u/.config and then /etc/xdg.
    std::vector<fs::path> folders = homeFolder("XDG_CONFIG_HOME", ".config");
    for (auto& folder : folderList("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.push_back(std::move(folder));
    return folders;
}

DesktopEntryScan::DefaultApplicationFinder DesktopEntryScan::gioDefaultApplication()
{
    return [](const std::string& contentType) -> std::optional<std::string> {
        // FALSE also admits handlers that cannot take URIs. The id text belongs to the object, so
        // it is copied before the object is released; an application without an id counts as none.
        GAppInfo* info = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
        if (info == nullptr)
            return std::nullopt;
        std::optional<std::string> id;
        if (const char* text = g_app_info_get_id(info); text != nullptr && *text != '\0')
            id = text;
        g_object_unref(info);
        return id;
    };
}

} // namespace platform
