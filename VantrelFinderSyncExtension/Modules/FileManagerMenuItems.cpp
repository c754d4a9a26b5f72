// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/Modules/FileManagerMenuItems.h"

#include "VantrelFinderSyncExtension/FinderCutSetFile.h"
#include "VantrelFinderSyncExtension/FinderHelperCommand.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include "Platform/Desktop/linux/DesktopNotice.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Process/linux/ChildSignals.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include <dlfcn.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::finder_extension {

namespace {

// Turns a right-click into menu lines and a chosen line into a helper process. Locations from the
// host are reduced to local paths in a request, which fileManagerMenuItems() turns into lines that
// already carry the helper's arguments. Activating a line passes its own copy of those arguments
// to startFileActionsHelper(), which locates the helper from this module's path and calls the
// function held in spawnFunction. Standard exceptions are caught and logged in the menu and start
// functions, because their callers are callbacks of the host process.
const platform::Logger& logger() { return vantrel::core::VantrelLogger::finderSync(); }

// The file manager's thread may block or ignore signals: the helper starts
// clean of both.
void prepareHelper(gpointer) { platform::child_signals::restoreInChild(); }

// Expects a null-terminated vector whose first entry is the program's full path, as
// G_SPAWN_DEFAULT does no PATH search. The helper runs in "/", so a relative path among the
// arguments would resolve from there.
int spawnDetached(const char* const* argv)
{
    // Must start as null: GLib fills it only when the spawn fails, so it is read and freed only
    // past the success return.
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib leaves the helper to init, so the
    // file manager never has to reap it.
    const gboolean started = g_spawn_async("/", const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, prepareHelper,
                                           nullptr, nullptr, &error);
    if (started)
        return 0;
    logger().error(std::string("Could not start the file actions helper: ") + error->message);
    // E2BIG is kept apart because startFileActionsHelper() words its notice differently for it;
    // other failures become EIO.
    const int code = g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_TOO_BIG) ? E2BIG : EIO;
    g_error_free(error);
    return code;
}

// Atomic because it can be replaced while a start reads it. It is never null, so the caller
// invokes it unchecked.
std::atomic<SpawnFunction> spawnFunction{&spawnDetached};

std::string itemName(FinderAction action)
{
    switch (action) {
    case FinderAction::openClipboardPath: return "Tervalin::OpenClipboardPath";
    case FinderAction::cutSelectedItems: return "Tervalin::CutSelectedItems";
    case FinderAction::pasteMoveHere: return "Tervalin::PasteMoveHere";
    case FinderAction::createTextFile: return "Tervalin::CreateTextFile";
    case FinderAction::createFolder: return "Tervalin::CreateFolder";
    }
    // Reached by an action value without a case above.
    return "Tervalin::Item";
}

std::optional<std::filesystem::path> resolved(const std::filesystem::path& path)
{
    // With a null buffer realpath() allocates the result, which must go back through free(). It
    // fails when a component of the path does not exist, so a dangling link gives nothing.
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::filesystem::path result(real);
    std::free(real);
    return result;
}

// This module's own file, as the dynamic loader knows it.
std::optional<std::filesystem::path> thisModule()
{
    Dl_info info{};
    // The address of a function in this module makes dladdr() report the module's file rather than
    // the host's. The name may be that of a link, which fileActionsHelperFor() resolves.
    if (::dladdr(reinterpret_cast<const void*>(&startFileActionsHelper), &info) == 0 || info.dli_fname == nullptr)
        return std::nullopt;
    return std::filesystem::path(info.dli_fname);
}

// Tells the user through the desktop's notifications: inside the file
// manager no window of our own can be shown, and a helper that did not
// start cannot show its alert.
void tellUser(const std::string& title, const std::string& text)
{
    if (const auto failure = platform::showDesktopNotice({title, text}))
        logger().error("Could not tell the user \"" + title + "\": " + *failure);
}

// A helper that did not start did nothing. A cut it was to store must not
// leave the earlier cut in its place, where the next Paste Move Here would
// move items the user no longer means; and the user hears of it.
void helperNotStarted(const std::vector<std::string>& arguments, const std::string& why)
{
    const bool cut = !arguments.empty() && arguments.front() == "cut";
    if (cut) {
        // A failure in here is only logged, so that the notice below still goes out.
        try {
            platform::LinuxFileManager files;
            FinderCutSetFile cutSet(FinderCutSetFile::defaultLocation(files), files);
            files.createDirectory(cutSet.location().parent_path(), true);
            // Held until the end of the try block, so the removal happens under the lock.
            const platform::ExclusiveFileLock lock(cutSet.lockLocation());
            cutSet.remove();
        } catch (const std::exception& error) {
            logger().error(std::string("Could not forget the earlier file manager cut: ") + error.what());
        }
    }
    logger().error("The file actions helper did not start: " + why);
    // For a cut a second sentence is appended, so `why` has to be a complete sentence with its
    // full stop.
    tellUser(cut ? "Could not cut items" : "Could not carry out the file action",
             why + (cut ? " Nothing is cut now; select fewer items and cut again." : ""));
}

// The vector stays with the signal connection and is only read here, so the same item can be
// activated again.
void activated(gpointer, gpointer data) { startFileActionsHelper(*static_cast<std::vector<std::string>*>(data)); }

// GLib calls this when the connection's closure is finalized, which ends the life of the copy made
// in startHelperOnActivate().
void freeArguments(gpointer data, GClosure*) { delete static_cast<std::vector<std::string>*>(data); }

// .../libexec/tervalin, where a build tree keeps the modules beside the
// helper.
bool isProgramFolder(const std::filesystem::path& folder)
{
    // Compares the last two names only and does not touch the disk: /b/libexec/tervalin matches,
    // /b/tervalin does not. The path should already be resolved, since a link's own name would be
    // compared otherwise.
    return folder.filename() == "tervalin" && folder.parent_path().filename() == "libexec";
}

// The helper in `folder`, when it is an executable file there and not a
// link to somewhere else.
std::optional<std::filesystem::path> helperIn(const std::filesystem::path& folder)
{
    // The folder is resolved first, so that a link within its own path does not make the parent
    // comparison below fail.
    const auto real = resolved(folder);
    if (!real)
        return std::nullopt;
    // Resolving the helper as well exposes a link: if it leads to /opt/x/tool, its parent is
    // /opt/x and not this folder, and it is refused. A link to another file in the same folder
    // passes.
    const auto helper = resolved(*real / finderHelperProgramName);
    if (!helper || helper->parent_path() != *real)
        return std::nullopt;
    struct stat status {};
    // A directory can carry the execute bit too, so access() alone would not be enough.
    if (::stat(helper->c_str(), &status) != 0 || !S_ISREG(status.st_mode) || ::access(helper->c_str(), X_OK) != 0)
        return std::nullopt;
    return helper;
}

} // namespace

std::vector<std::filesystem::path> localPaths(GList* locations)
{
    std::vector<std::filesystem::path> paths;
    // Neither the nodes nor the GFile references are released here; that stays with the caller.
    for (GList* node = locations; node != nullptr; node = node->next) {
        // The returned string is newly allocated and must be freed with g_free() once the path has
        // copied it.
        gchar* path = g_file_get_path(G_FILE(node->data));
        if (path == nullptr)
            continue;
        paths.emplace_back(path);
        g_free(path);
    }
    return paths;
}

std::vector<FileManagerMenuItem> fileManagerMenuItems(const FinderMenuRequest& request)
{
    std::vector<FileManagerMenuItem> items;
    try {
        platform::LinuxFileManager files;
        const auto menu = finderMenuFromSharedFiles(request, files);
        if (!menu)
            return items;
        // Numbers the separators to keep their names distinct: Tervalin::Separator1, then
        // Tervalin::Separator2.
        int separators = 0;
        for (const auto& entry : menu->entries) {
            if (entry.isSeparator()) {
                items.push_back({true, "Tervalin::Separator" + std::to_string(++separators), {}, {}});
                continue;
            }
            // The arguments are fixed now, from the menu just read, so a later activation acts on
            // what was selected when the menu was built.
            items.push_back({false, itemName(*entry.action), std::string(finderActionTitle(*entry.action)),
                             finderHelperArguments(*entry.action, *menu)});
        }
    } catch (const std::exception& error) {
        logger().error(std::string("Could not build the file manager menu: ") + error.what());
        // Drops the lines built before the exception, so the host gets a whole menu or none.
        items.clear();
    }
    return items;
}

std::vector<FileManagerMenuItem> selectionMenuItems(GList* locations)
{
    // The paths are copied out before the references are released on the next line. With
    // /srv/docs/a selected first, the target becomes /srv/docs; if no item has a local path,
    // selection and target both stay empty.
    FinderMenuRequest request{FinderMenuKind::selectedItems, localPaths(locations), {}};
    g_list_free_full(locations, g_object_unref);
    // The menu of selected items targets the folder they are shown in, so a
    // paste or a new item lands beside a selected folder, not inside it.
    if (!request.selection.empty())
        request.targeted = request.selection.front().parent_path();
    return fileManagerMenuItems(request);
}

std::vector<FileManagerMenuItem> backgroundMenuItems(GFile* folder)
{
    FinderMenuRequest request{FinderMenuKind::container, {}, {}};
    if (folder != nullptr) {
        // A list of one lets localPaths() apply its rule to the folder, and freeing that list
        // releases the caller's reference. Null must stay out of it, because localPaths() treats
        // each node as a GFile.
        GList* locations = g_list_append(nullptr, folder);
        const auto paths = localPaths(locations);
        g_list_free_full(locations, g_object_unref);
        if (!paths.empty())
            request.targeted = paths.front();
    }
    return fileManagerMenuItems(request);
}

void startHelperOnActivate(gpointer menuItem, const std::vector<std::string>& arguments)
{
    // The connection gets its own heap copy, since the caller's vector may be gone by the time the
    // item is activated.
    g_signal_connect_data(menuItem, "activate", G_CALLBACK(activated), new std::vector<std::string>(arguments),
                          freeArguments, GConnectFlags{});
}

GType registerMenuProvider(GTypeModule* module, const char* typeName, GType menuProviderInterface,
                           GInterfaceInitFunc init)
{
    // The sizes are those of GObject itself and there are no init functions: the provider has no
    // state of its own, only the interface added below.
    const GTypeInfo info{sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(GObject), 0,
                         nullptr, nullptr};
    const GType type = g_type_module_register_type(module, G_TYPE_OBJECT, typeName, &info, GTypeFlags{});
    const GInterfaceInfo menuProvider{init, nullptr, nullptr};
    g_type_module_add_interface(module, type, menuProviderInterface, &menuProvider);
    return type;
}

std::filesystem::path installedProgramFolder() { return TERVALIN_INSTALLED_PROGRAM_FOLDER; }

std::optional<std::filesystem::path> fileActionsHelperFor(const std::filesystem::path& modulePath,
                                                          const std::filesystem::path& installed)
{
    // Following links matters here: a link in the host's extensions folder to
    // /b/libexec/tervalin/m.so selects /b/libexec/tervalin, while a real file in the extensions
    // folder selects `installed`.
    const auto module = resolved(modulePath);
    if (!module)
        return std::nullopt;
    const std::filesystem::path folder = module->parent_path();
    return helperIn(isProgramFolder(folder) ? folder : installed);
}

void startFileActionsHelper(const std::vector<std::string>& arguments)
{
    try {
        const auto module = thisModule();
        const auto helper = module ? fileActionsHelperFor(*module) : std::nullopt;
        if (!helper) {
            logger().error("Refusing to start the file actions helper of " +
                           (module ? module->string() : std::string("this module"))
                           + ": it is not an executable file in Tervalin's program folder");
            helperNotStarted(arguments, "Tervalin's file actions are missing from its installation.");
            return;
        }
        // Owns the strings that `pointers` borrows. It must be complete before the first c_str()
        // is taken, because growing it could move them, and must live until the spawn call
        // returns.
        std::vector<std::string> argv{helper->string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<const char*> pointers;
        for (const auto& argument : argv)
            pointers.push_back(argument.c_str());
        pointers.push_back(nullptr);
        if (const int error = spawnFunction.load()(pointers.data()); error != 0)
            helperNotStarted(arguments, error == E2BIG ? "The selection is too large to hand over in one go."
                                                       : "Tervalin's file actions could not be started.");
    } catch (const std::exception& error) {
        logger().error(std::string("Could not start the file actions helper: ") + error.what());
        helperNotStarted(arguments, "Tervalin's file actions could not be started.");
    }
}

// Null puts the real spawn back, which keeps the stored pointer callable.
void setSpawnFunction(SpawnFunction spawn) { spawnFunction.store(spawn != nullptr ? spawn : &spawnDetached); }

} // namespace vantrel::finder_extension
