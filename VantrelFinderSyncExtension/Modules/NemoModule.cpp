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

GType providerType = 0;

GList* toNemoItems(const std::vector<FileManagerMenuItem>& items)
{
    GList* list = nullptr;
    for (const auto& item : items) {
        if (item.separator) {
            list = g_list_append(list, nemo_menu_item_new_separator(item.name.c_str()));
            continue;
        }
        NemoMenuItem* menuItem = nemo_menu_item_new(item.name.c_str(), item.label.c_str(), "", nullptr);
        vantrel::finder_extension::startHelperOnActivate(menuItem, item.arguments);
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
    return toNemoItems(vantrel::finder_extension::selectionMenuItems(locationsOf(files)));
}

GList* backgroundItems(NemoMenuProvider*, GtkWidget*, NemoFileInfo* currentFolder)
{
    return toNemoItems(vantrel::finder_extension::backgroundMenuItems(
        currentFolder != nullptr ? nemo_file_info_get_location(currentFolder) : nullptr));
}

void menuProviderInit(gpointer iface, gpointer)
{
    auto* provider = static_cast<NemoMenuProviderIface*>(iface);
    provider->get_file_items = fileItems;
    provider->get_background_items = backgroundItems;
}

void registerProvider(GTypeModule* module)
{
    providerType = vantrel::finder_extension::registerMenuProvider(module, "TervalinNemoMenuProvider",
                                                                   NEMO_TYPE_MENU_PROVIDER, menuProviderInit);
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
