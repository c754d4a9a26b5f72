// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileManagerModuleHost.h"

#include <gio/gio.h>
#include <gmodule.h>

extern "C" {
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>
#include <libnemo-extension/nemo-menu.h>
#include <nautilus-extension.h>
}

#include <map>
#include <mutex>
#include <stdexcept>

namespace vantrel::finder_extension::testing {

namespace {

// --- The file objects: a GObject holding a location, answering both file
// managers' file-info interfaces with what the modules ask of them.

struct TestFile {
    // Must stay first: GObject code and the casts here treat a pointer to the instance and a
    // pointer to its parent as the same address.
    GObject parent;
    // Owned by the object: set in makeTestFile and released in finalizeTestFile.
    GFile* location;
};

struct TestFileClass {
    GObjectClass parent;
};

// The caller receives a reference of its own; without g_object_ref its later unref would take away
// the one the file object holds.
GFile* testFileLocation(gpointer file) { return G_FILE(g_object_ref(static_cast<TestFile*>(file)->location)); }
// Returns a newly allocated string, which the caller frees.
char* testFileUri(gpointer file) { return g_file_get_uri(static_cast<TestFile*>(file)->location); }
// Asks the file system at each call, so a path that does not exist is simply not a directory.
gboolean testFileIsDirectory(gpointer file)
{
    return g_file_query_file_type(static_cast<TestFile*>(file)->location, G_FILE_QUERY_INFO_NONE, nullptr) ==
           G_FILE_TYPE_DIRECTORY;
}

// Releases the location first and chains up last, because the parent's finalize ends the life of
// the instance.
void finalizeTestFile(GObject* object)
{
    g_object_unref(reinterpret_cast<TestFile*>(object)->location);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void initTestFileClass(gpointer klass, gpointer) { G_OBJECT_CLASS(klass)->finalize = finalizeTestFile; }

// Lambdas without captures convert to the plain C function pointers that the interface table
// holds. The Nemo version below is the same for its own interface type.
void initNautilusFileInfo(gpointer iface, gpointer)
{
    auto* info = static_cast<NautilusFileInfoInterface*>(iface);
    info->get_location = [](NautilusFileInfo* file) { return testFileLocation(file); };
    info->get_uri = [](NautilusFileInfo* file) { return testFileUri(file); };
    info->is_directory = [](NautilusFileInfo* file) { return testFileIsDirectory(file); };
}

void initNemoFileInfo(gpointer iface, gpointer)
{
    auto* info = static_cast<NemoFileInfoInterface*>(iface);
    info->get_location = [](NemoFileInfo* file) { return testFileLocation(file); };
    info->get_uri = [](NemoFileInfo* file) { return testFileUri(file); };
    info->is_directory = [](NemoFileInfo* file) { return testFileIsDirectory(file); };
}

// A type name can be registered only once per process, so the static local runs the registration
// on the first call and later calls reuse its result.
GType testFileType()
{
    static const GType type = [] {
        const GTypeInfo info{sizeof(TestFileClass), nullptr, nullptr, initTestFileClass, nullptr, nullptr,
                             sizeof(TestFile),      0,       nullptr, nullptr};
        const GType registered = g_type_register_static(G_TYPE_OBJECT, "TervalinTestFileInfo", &info, GTypeFlags{});
        // One type implements both interfaces, so the same object can be handed to either file
        // manager's provider. They are added before the type is returned, and so before any
        // instance exists.
        const GInterfaceInfo nautilus{initNautilusFileInfo, nullptr, nullptr};
        g_type_add_interface_static(registered, NAUTILUS_TYPE_FILE_INFO, &nautilus);
        const GInterfaceInfo nemo{initNemoFileInfo, nullptr, nullptr};
        g_type_add_interface_static(registered, NEMO_TYPE_FILE_INFO, &nemo);
        return registered;
    }();
    return type;
}

// The caller owns the returned reference. The location is set right after creation, since the
// finalizer and the interface functions rely on it.
GObject* makeTestFile(const std::filesystem::path& path)
{
    auto* file = static_cast<TestFile*>(g_object_new(testFileType(), nullptr));
    file->location = g_file_new_for_path(path.c_str());
    return G_OBJECT(file);
}

// --- The type module through which the loaded module registers its types.

struct HostTypeModule {
    // First for the same reason as in TestFile: load gets a GTypeModule pointer and casts it back
    // to this struct.
    GTypeModule parent;
    // The loaded module's own initialize function; it must be set before g_type_module_use, which
    // leads to the call.
    void (*initialize)(GTypeModule*);
};

struct HostTypeModuleClass {
    GTypeModuleClass parent;
};

void initHostTypeModuleClass(gpointer klass, gpointer)
{
    auto* moduleClass = static_cast<GTypeModuleClass*>(klass);
    // GLib calls this when the use count rises from zero, and the module then registers its types
    // against the given type module.
    moduleClass->load = [](GTypeModule* module) -> gboolean {
        reinterpret_cast<HostTypeModule*>(module)->initialize(module);
        return TRUE;
    };
    // Does nothing, because the library stays open and its types stay registered.
    moduleClass->unload = [](GTypeModule*) {};
}

GType hostTypeModuleType()
{
    static const GType type = [] {
        const GTypeInfo info{sizeof(HostTypeModuleClass), nullptr, nullptr, initHostTypeModuleClass, nullptr, nullptr,
                             sizeof(HostTypeModule),      0,       nullptr, nullptr};
        return g_type_register_static(G_TYPE_TYPE_MODULE, "TervalinHostTypeModule", &info, GTypeFlags{});
    }();
    return type;
}

// --- The spawn seam.

std::mutex spawnedMutex;
// Shared by all hosts in the process and guarded, like spawnAnswer, by spawnedMutex.
std::vector<std::vector<std::string>> spawnedArguments;
// Zero reports a successful start; any other value is returned to the module as an errno.
int spawnAnswer = 0;

// Copies the null-terminated vector, since the module may free its strings once the call returns.
// A start that is refused is recorded too, so spawned() shows attempts and not only successes.
int recordSpawn(const char* const* argv)
{
    std::vector<std::string> arguments;
    for (; *argv != nullptr; ++argv)
        arguments.emplace_back(*argv);
    std::lock_guard lock(spawnedMutex);
    spawnedArguments.push_back(std::move(arguments));
    return spawnAnswer;
}

// A symbol can be found and still have a null address, so both are checked. The cast to Function
// is unchecked: the caller must name the true signature.
template <typename Function>
Function symbol(GModule* module, const char* name)
{
    gpointer address = nullptr;
    if (!g_module_symbol(module, name, &address) || address == nullptr)
        throw std::runtime_error(std::string("the module lacks ") + name);
    return reinterpret_cast<Function>(address);
}

// A null list is an empty GList, so this is also fine before the first menu has been asked for.
void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

} // namespace

struct FileManagerModuleHost::Loaded {
    // Each path is loaded once per process, as a file manager does; its types
    // are registered once and stay.
    struct Module {
        GModule* library = nullptr;
        GObject* provider = nullptr;
    };
    // Points into the constructor's static map. Elements of a std::map keep their address when
    // others are added, so this stays valid as more modules are loaded.
    Module* module = nullptr;
    // The last menu's items, one owned reference each; activate() searches this list.
    GList* items = nullptr;

    ~Loaded() { freeItems(items); }
};

FileManagerModuleHost::FileManagerModuleHost(FileManager fileManager, const std::filesystem::path& modulePath)
    : fileManager_(fileManager), loaded_(std::make_unique<Loaded>())
{
    // Held for the whole constructor, so two hosts made at once cannot both load the same path.
    static std::mutex mutex;
    static std::map<std::string, Loaded::Module> modules;
    std::lock_guard lock(mutex);
    auto& module = modules[modulePath.string()];
    // A null provider marks an entry that is not loaded yet; a later host for the same path skips
    // the block and shares the provider.
    if (module.provider == nullptr) {
        // Local binding keeps one module's symbols from being used to resolve those of another
        // module in the same process.
        module.library = g_module_open(modulePath.c_str(), G_MODULE_BIND_LOCAL);
        if (module.library == nullptr)
            throw std::runtime_error(std::string("cannot load the module: ") + g_module_error());
        // The entry points differ only by this prefix: "nemo" leads to nemo_module_initialize and
        // nemo_module_list_types.
        const std::string prefix = fileManager == FileManager::nautilus ? "nautilus" : "nemo";
        auto* typeModule = static_cast<HostTypeModule*>(g_object_new(hostTypeModuleType(), nullptr));
        typeModule->initialize =
            symbol<void (*)(GTypeModule*)>(module.library, (prefix + "_module_initialize").c_str());
        g_type_module_set_name(&typeModule->parent, modulePath.c_str());
        // Runs load, and through it the module's initialize function. There is no matching unuse,
        // so the count does not return to zero.
        g_type_module_use(&typeModule->parent);
        const GType* types = nullptr;
        int count = 0;
        // Comes after the use call, because the types exist only once initialize has registered
        // them.
        symbol<void (*)(const GType**, int*)>(module.library, (prefix + "_module_list_types").c_str())(&types, &count);
        // Only types[0] is made into a provider, so a further type would go unnoticed without this
        // check.
        if (count != 1)
            throw std::runtime_error("the module lists " + std::to_string(count) + " types");
        module.provider = G_OBJECT(g_object_new(types[0], nullptr));
        using SetSpawn = void (*)(int (*)(const char* const*));
        // Set before the constructor hands out the host, so an activated item reaches recordSpawn
        // and not the system.
        symbol<SetSpawn>(module.library, "tervalin_file_manager_extension_set_spawn_function")(recordSpawn);
    }
    loaded_->module = &module;
}

FileManagerModuleHost::~FileManagerModuleHost() = default;

std::vector<std::string> FileManagerModuleHost::labelsOf(void* list)
{
    // Drops the previous menu and takes over the new list, so labels from an older menu can no
    // longer be activated. The parameter is void* because the header does not declare GList.
    freeItems(loaded_->items);
    loaded_->items = static_cast<GList*>(list);
    std::vector<std::string> labels;
    for (GList* node = loaded_->items; node != nullptr; node = node->next) {
        GObject* item = G_OBJECT(node->data);
        gboolean separator = FALSE;
        // Reading a property that a class lacks makes GObject warn, so the item's class is asked
        // first; items without the property count as ordinary ones.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(item), "separator") != nullptr)
            g_object_get(item, "separator", &separator, nullptr);
        gchar* label = nullptr;
        g_object_get(item, "label", &label, nullptr);
        // A missing label becomes an empty string, since building a std::string from null is
        // undefined.
        labels.emplace_back(separator ? "-" : (label != nullptr ? label : ""));
        g_free(label);
    }
    return labels;
}

std::vector<std::string> FileManagerModuleHost::selectionMenu(const std::vector<std::filesystem::path>& selection)
{
    GList* files = nullptr;
    for (const auto& path : selection)
        files = g_list_append(files, makeTestFile(path));
    GObject* provider = loaded_->module->provider;
    GList* items = fileManager_ == FileManager::nautilus
                       ? nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(provider), files)
                       : nemo_menu_provider_get_file_items(NEMO_MENU_PROVIDER(provider), nullptr, files);
    // Ends the host's own references right after the call; an item that needs the files when
    // activated must hold references itself.
    g_list_free_full(files, g_object_unref);
    return labelsOf(items);
}

std::vector<std::string> FileManagerModuleHost::backgroundMenu(const std::filesystem::path& folder)
{
    GObject* file = makeTestFile(folder);
    GObject* provider = loaded_->module->provider;
    GList* items =
        fileManager_ == FileManager::nautilus
            ? nautilus_menu_provider_get_background_items(NAUTILUS_MENU_PROVIDER(provider),
                                                          reinterpret_cast<NautilusFileInfo*>(file))
            : nemo_menu_provider_get_background_items(NEMO_MENU_PROVIDER(provider), nullptr,
                                                      reinterpret_cast<NemoFileInfo*>(file));
    g_object_unref(file);
    return labelsOf(items);
}

// Compares labels as text and activates the first match only. The copied label is freed before the
// branch, so neither path leaks it.
bool FileManagerModuleHost::activate(const std::string& wanted)
{
    for (GList* node = loaded_->items; node != nullptr; node = node->next) {
        gchar* label = nullptr;
        g_object_get(node->data, "label", &label, nullptr);
        const bool match = label != nullptr && wanted == label;
        g_free(label);
        if (!match)
            continue;
        if (fileManager_ == FileManager::nautilus)
            nautilus_menu_item_activate(NAUTILUS_MENU_ITEM(node->data));
        else
            nemo_menu_item_activate(NEMO_MENU_ITEM(node->data));
        return true;
    }
    return false;
}

// Returns a copy made under the lock, so the caller can go through it while more starts are
// recorded.
std::vector<std::vector<std::string>> FileManagerModuleHost::spawned()
{
    std::lock_guard lock(spawnedMutex);
    return spawnedArguments;
}

void FileManagerModuleHost::clearSpawned()
{
    std::lock_guard lock(spawnedMutex);
    spawnedArguments.clear();
    spawnAnswer = 0;
}

// Stays in force for every host in the process until clearSpawned() sets the answer back to zero.
void FileManagerModuleHost::refuseSpawns(int error)
{
    std::lock_guard lock(spawnedMutex);
    spawnAnswer = error;
}

// The three paths are macros supplied by the build, so these functions work only in a target that
// defines them.
std::filesystem::path builtNautilusModule() { return TERVALIN_NAUTILUS_MODULE; }
std::filesystem::path builtNemoModule() { return TERVALIN_NEMO_MODULE; }
std::filesystem::path builtFileActionsHelper() { return TERVALIN_FILE_ACTIONS_HELPER; }

} // namespace vantrel::finder_extension::testing
