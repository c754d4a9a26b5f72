// libtervalin-nemo.so: Tervalin's items in Nemo's context menus. Nemo loads
// it from its extensions folder (a link into the bundle) and asks its menu
// provider for items at every right-click; the items start the helper that
// does the file work, so Nemo never waits on a move.

#include "VantrelFinderSyncExtension/Modules/FileManagerMenuItems.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <libnemo-extension/nemo-extension-types.h>
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>

#include <memory>

namespace {

using vantrel::finder_extension::FileManagerMenuItem;
using vantrel::finder_extension::FinderMenuKind;
using vantrel::finder_extension::FinderMenuRequest;

GType providerType = 0;

void activated(NemoMenuItem*, gpointer data)
{
    vantrel::finder_extension::startFileActionsHelper(*static_cast<std::vector<std::string>*>(data));
}

void freeArguments(gpointer data, GClosure*) { delete static_cast<std::vector<std::string>*>(data); }

GList* toNemoItems(const std::vector<FileManagerMenuItem>& items)
{
    GList* list = nullptr;
    for (const auto& item : items) {
        if (item.separator) {
            list = g_list_append(list, nemo_menu_item_new_separator(item.name.c_str()));
            continue;
        }
        NemoMenuItem* menuItem = nemo_menu_item_new(item.name.c_str(), item.label.c_str(), "", nullptr);
        g_signal_connect_data(menuItem, "activate", G_CALLBACK(activated), new std::vector<std::string>(item.arguments),
                              freeArguments, GConnectFlags{});
        list = g_list_append(list, menuItem);
    }
    return list;
}

GList* locationsOf(GList* files)
{
    GList* locations = nullptr;
    for (GList* node = files; node != nullptr; node = node->next)
        locations = g_list_append(locations, nemo_file_info_get_location(static_cast<NemoFileInfo*>(node->data)));
    return locations;
}

GList* fileItems(NemoMenuProvider*, GtkWidget*, GList* files)
{
    GList* locations = locationsOf(files);
    FinderMenuRequest request{FinderMenuKind::selectedItems, vantrel::finder_extension::localPaths(locations), {}};
    g_list_free_full(locations, g_object_unref);
    return toNemoItems(vantrel::finder_extension::fileManagerMenuItems(request));
}

GList* backgroundItems(NemoMenuProvider*, GtkWidget*, NemoFileInfo* currentFolder)
{
    FinderMenuRequest request{FinderMenuKind::container, {}, {}};
    if (currentFolder != nullptr) {
        GList* locations = g_list_append(nullptr, nemo_file_info_get_location(currentFolder));
        const auto paths = vantrel::finder_extension::localPaths(locations);
        g_list_free_full(locations, g_object_unref);
        if (!paths.empty())
            request.targeted = paths.front();
    }
    return toNemoItems(vantrel::finder_extension::fileManagerMenuItems(request));
}

void menuProviderInit(gpointer iface, gpointer)
{
    auto* provider = static_cast<NemoMenuProviderIface*>(iface);
    provider->get_file_items = fileItems;
    provider->get_background_items = backgroundItems;
}

void registerProvider(GTypeModule* module)
{
    const GTypeInfo info{sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(GObject), 0,
                         nullptr, nullptr};
    providerType = g_type_module_register_type(module, G_TYPE_OBJECT, "TervalinNemoMenuProvider", &info, GTypeFlags{});
    const GInterfaceInfo menuProvider{menuProviderInit, nullptr, nullptr};
    g_type_module_add_interface(module, providerType, NEMO_TYPE_MENU_PROVIDER, &menuProvider);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void nemo_module_initialize(GTypeModule* module)
{
    registerProvider(module);
    vantrel::core::VantrelLogger::finderSync().info("File manager extension initialized");
}

__attribute__((visibility("default"))) void nemo_module_shutdown(void) {}

__attribute__((visibility("default"))) void nemo_module_list_types(const GType** types, int* count)
{
    *types = &providerType;
    *count = 1;
}

__attribute__((visibility("default"))) void tervalin_file_manager_extension_set_spawn_function(
    vantrel::finder_extension::SpawnFunction spawn)
{
    vantrel::finder_extension::setSpawnFunction(spawn);
}

} // extern "C"
