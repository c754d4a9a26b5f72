/*
 * Answers whether an application is installed, and which identifier an entry file has, from the
 * entry files on disk at the time of the call; no entry is remembered between calls. An identifier
 * is first matched against the aliases, which replace it with the default handler of a content
 * type. The resulting desktop id is then sought folder by folder in order of precedence, and the
 * first file found is parsed and decides. Trouble on the way travels as text inside the results,
 * so that a search that finds no entry can still tell "not installed" from "could not tell".
 */
#include "Platform/Desktop/linux/DesktopEntryLookup.h"

#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view entrySuffix = ".desktop";
constexpr const char* entryGroup = "Desktop Entry";

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// Takes over the error: its text is copied before it is freed, so the caller must not touch it
// afterwards. A null error gives a stand-by text.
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

std::string failureText(const std::filesystem::path& path, const std::error_code& error)
{
    return path.string() + ": " + error.message();
}

// What one folder says of one entry: nothing (not there), the entry, or why
// it could not tell.
struct FolderAnswer {
    enum class Kind { absent, entry, failed };
    Kind kind = Kind::absent;
    std::filesystem::path path{};
    std::string failure{};
};

// The entry file for `id` under `folder`: "<id>.desktop" itself, or with
// some of its dashes standing for subfolders, tried only where the
// subfolder exists.
FolderAnswer findEntryFile(const std::filesystem::path& folder, std::string_view id)
{
    // The suffix is appended as text because an id has dots of its own: replacing an extension
    // would turn "org.gnome.Nautilus" into "org.gnome.desktop".
    const std::filesystem::path candidate = folder / (std::string(id) + std::string(entrySuffix));
    std::error_code error;
    // The link itself is looked at first, without following it. That separates a name that is not
    // there, which is an ordinary absence, from a link that is there but leads nowhere, which is a
    // failure.
    const auto linkStatus = std::filesystem::symlink_status(candidate, error);
    if (error && !isAbsence(error))
        return {FolderAnswer::Kind::failed, {}, failureText(candidate, error)};
    if (!error && std::filesystem::exists(linkStatus)) {
        // A link whose target is away (an unmounted drive) tells nothing.
        const auto status = std::filesystem::status(candidate, error);
        if (error)
            return {FolderAnswer::Kind::failed, {}, failureText(candidate, error)};
        // Something else of that name, such as a folder, is passed over, and the search goes on in
        // the subfolders.
        if (std::filesystem::is_regular_file(status))
            return {FolderAnswer::Kind::entry, candidate, {}};
    }
    // Starts as "absent" and turns into a failure when a subfolder could not be examined. The
    // search still goes on then, since an entry found further on outweighs the failure.
    FolderAnswer failed;
    // For "a-b-c" the first dash gives the subfolder "a" with "b-c" left to find, which can be
    // a/b-c.desktop or, one call deeper, a/b/c.desktop; the second dash gives the subfolder "a-b"
    // with "c" left. The rest gets shorter with each call, so the recursion ends.
    for (std::size_t dash = id.find('-'); dash != std::string_view::npos; dash = id.find('-', dash + 1)) {
        const std::filesystem::path subfolder = folder / std::string(id.substr(0, dash));
        const auto status = std::filesystem::status(subfolder, error);
        if (error) {
            if (!isAbsence(error))
                failed = {FolderAnswer::Kind::failed, {}, failureText(subfolder, error)};
            continue;
        }
        if (!std::filesystem::is_directory(status))
            continue;
        FolderAnswer inner = findEntryFile(subfolder, id.substr(dash + 1));
        if (inner.kind == FolderAnswer::Kind::entry)
            return inner;
        if (inner.kind == FolderAnswer::Kind::failed)
            failed = std::move(inner);
    }
    return failed;
}

std::optional<std::string> keyText(GKeyFile* file, const char* key, bool localized)
{
    // Errors are not asked for: a missing key and a value GLib cannot convert both come back as
    // null, and so as nothing. GLib allocates the text, hence the copy and g_free.
    gchar* value = localized ? g_key_file_get_locale_string(file, entryGroup, key, nullptr, nullptr)
                             : g_key_file_get_string(file, entryGroup, key, nullptr);
    if (value == nullptr)
        return std::nullopt;
    std::string text(value);
    g_free(value);
    return text;
}

// Reads an entry; the result says installed, deleted (Hidden, or not an
// application) or why it could not be read.
ApplicationLookupResult readEntry(const std::filesystem::path& path)
{
    KeyFile file(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, &error))
        return ApplicationLookupResult::failed(path.string() + ": " + takeMessage(error));
    // A file that parses but lacks the group, as a half-written one may, is a failure and not a
    // sign that the application is gone.
    if (!g_key_file_has_group(file.get(), entryGroup))
        return ApplicationLookupResult::failed(path.string() + ": no [Desktop Entry] group");
    // A missing or malformed Hidden reads as false, so the entry stays valid.
    if (g_key_file_get_boolean(file.get(), entryGroup, "Hidden", nullptr))
        return ApplicationLookupResult::notInstalled();
    // A missing Type is an empty optional, which also differs from "Application", so such an entry
    // does not count as installed.
    if (keyText(file.get(), "Type", false) != "Application")
        return ApplicationLookupResult::notInstalled();
    // A missing Name or Icon does not make the entry invalid; it is reported as empty text.
    return {ApplicationLookupStatus::installed, path, keyText(file.get(), "Name", true).value_or(std::string()), {},
            keyText(file.get(), "Icon", false).value_or(std::string())};
}

// Splits a colon-separated variable: "/a:rel::/b" gives /a and /b. An unset variable and an empty
// one both mean the fallback, and an empty fallback gives no folders.
std::vector<std::filesystem::path> dataFolders(const char* variable, const char* fallback)
{
    std::vector<std::filesystem::path> folders;
    const char* value = std::getenv(variable);
    std::istringstream list(value != nullptr && *value != '\0' ? value : fallback);
    for (std::string item; std::getline(list, item, ':');) {
        // Relative entries are invalid and ignored.
        if (!item.empty() && item.front() == '/')
            folders.emplace_back(item);
    }
    return folders;
}

} // namespace

// Defaults are filled in here, once: a later change of the XDG variables does not reach an
// existing lookup.
DesktopEntryLookup::DesktopEntryLookup(Options options)
    : folders_(options.applicationFolders.empty() ? standardApplicationFolders()
                                                   : std::move(options.applicationFolders)),
      aliases_(std::move(options.contentTypeAliases)),
      defaultApplicationFor_(options.defaultApplicationFor ? std::move(options.defaultApplicationFor)
                                                           : gioDefaultApplication())
{
}

std::vector<std::filesystem::path> DesktopEntryLookup::standardApplicationFolders()
{
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> home = dataFolders("XDG_DATA_HOME", "");
    // Also reached when XDG_DATA_HOME holds nothing but relative paths. Without an absolute HOME
    // either, the list starts with the system folders.
    if (home.empty()) {
        if (const char* userHome = std::getenv("HOME"); userHome != nullptr && *userHome == '/')
            home.emplace_back(std::filesystem::path(userHome) / ".local/share");
    }
    for (const auto& folder : home)
        folders.push_back(folder / "applications");
    for (const auto& folder : dataFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(folder / "applications");
    return folders;
}

DesktopEntryLookup::DefaultApplicationFinder DesktopEntryLookup::gioDefaultApplication()
{
    return [](const std::string& contentType) -> std::optional<std::string> {
        // FALSE accepts handlers that take only local files and not URIs. The returned object is
        // owned here, and the id text belongs to it, so the text is copied before the unref.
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

ApplicationLookupResult DesktopEntryLookup::lookUpApplication(std::string_view bundleIdentifier) const
{
    // The id becomes part of a path, so one with a slash could name a file outside the
    // applications folders; an empty one would look for a file called ".desktop".
    if (bundleIdentifier.empty() || bundleIdentifier.find('/') != std::string_view::npos)
        return ApplicationLookupResult::notInstalled();
    const auto alias = aliases_.find(bundleIdentifier);
    if (alias == aliases_.end())
        return lookUpEntry(bundleIdentifier);

    // The identifier names a role, which some application always fills once
    // the desktop is set up; an unset or stale association is a passing
    // state, never the role's application gone.
    std::optional<std::string> handler = defaultApplicationFor_(alias->second);
    if (!handler)
        return ApplicationLookupResult::failed("No application opens " + alias->second);
    // "org.gnome.Nautilus.desktop" becomes "org.gnome.Nautilus", because the search appends the
    // suffix itself.
    if (handler->ends_with(entrySuffix))
        handler->resize(handler->size() - entrySuffix.size());
    // Goes straight to the entries and not through the aliases again, so an alias cannot lead to
    // another alias or to itself.
    ApplicationLookupResult result = lookUpEntry(*handler);
    if (result.status == ApplicationLookupStatus::notInstalled)
        return ApplicationLookupResult::failed("The application that opens " + alias->second + " (" + *handler
                                               + ") is not installed");
    return result;
}

ApplicationLookupResult DesktopEntryLookup::lookUpEntry(std::string_view desktopID) const
{
    std::optional<std::string> failure;
    for (const auto& folder : folders_) {
        FolderAnswer answer = findEntryFile(folder, desktopID);
        switch (answer.kind) {
        case FolderAnswer::Kind::entry:
            // The first folder with an entry decides, also when the entry is
            // one the user deleted.
            return readEntry(answer.path);
        case FolderAnswer::Kind::failed:
            // The first failure is kept, the one from the folder of highest precedence. It matters
            // only if no later folder has the entry.
            if (!failure)
                failure = std::move(answer.failure);
            break;
        case FolderAnswer::Kind::absent:
            break;
        }
    }
    return failure ? ApplicationLookupResult::failed(std::move(*failure)) : ApplicationLookupResult::notInstalled();
}

std::optional<std::string> DesktopEntryLookup::applicationIdentifier(const std::filesystem::path& location) const
{
    const std::string name = location.filename().string();
    // The entry is read before an id is given, so a file that is Hidden, unreadable or no
    // application has none.
    if (!name.ends_with(entrySuffix) || readEntry(location).status != ApplicationLookupStatus::installed)
        return std::nullopt;
    // Inside an applications folder the id carries its subfolders, joined by
    // dashes; elsewhere it is the file's name.
    std::string id = location.stem().string();
    for (const auto& folder : folders_) {
        // The comparison is by path text alone, without following links. For the folder
        // /usr/share/applications, the file kde/dolphin.desktop below it gives
        // "kde/dolphin.desktop", then "kde/dolphin", then "kde-dolphin". A result that is empty or
        // begins with ".." means the file lies outside this folder.
        const std::filesystem::path relative = location.lexically_normal().lexically_relative(folder.lexically_normal());
        if (relative.empty() || relative.begin()->string() == "..")
            continue;
        id = relative.string();
        id.resize(id.size() - entrySuffix.size());
        std::replace(id.begin(), id.end(), '/', '-');
        break;
    }
    return id;
}

} // namespace platform
