// libtervalin-nautilus.so: Tervalin's items in Nautilus's context menus.
// Nautilus loads it from its extensions folder (a link into the bundle) and
// asks its menu provider for items at every right-click; the items start
// the helper that does the file work, so Nautilus never waits on a move.

#include "VantrelFinderSyncExtension/Modules/FileManagerMenuItems.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <gio/gio.h>

// The entry points' declarations come without C linkage of their own.
extern "C" {
#include <nautilus-extension.h>
}

#include <memory>

namespace {

using vantrel::finder_extension::FileManagerMenuItem;

GType providerType = 0;

// Nautilus's menus hold no separators between an extension's items, so the
// groups follow one another directly.
GList* toNautilusItems(const std::vector<FileManagerMenuItem>& items)
{
    GList* list = nullptr;
    for (const auto& item : items) {
        if (item.separator)
            continue;
        NautilusMenuItem* menuItem = nautilus_menu_item_new(item.name.c_str(), item.label.c_str(), nullptr, nullptr);
        vantrel::finder_extension::startHelperOnActivate(menuItem, item.arguments);
        list = g_list_append(list, menuItem);
    }
    return list;
}

GList* locationsOf(GList* files)
{
    GList* locations = nullptr;
    for (GList* node = files; node != nullptr; node = node->next)
        locations = g_list_append(locations, nautilus_file_info_get_location(NAUTILUS_FILE_INFO(node->data)));
    return locations;
}

GList* fileItems(NautilusMenuProvider*, GList* files)
{
    return toNautilusItems(vantrel::finder_extension::selectionMenuItems(locationsOf(files)));
}

GList* backgroundItems(NautilusMenuProvider*, NautilusFileInfo* currentFolder)
{
    return toNautilusItems(vantrel::finder_extension::backgroundMenuItems(
        currentFolder != nullptr ? nautilus_file_info_get_location(currentFolder) : nullptr));
}

void menuProviderInit(gpointer iface, gpointer)
{
    auto* provider = static_cast<NautilusMenuProviderInterface*>(iface);
    provider->get_file_items = fileItems;
    provider->get_background_items = backgroundItems;
}

void registerProvider(GTypeModule* module)
{
    providerType = vantrel::finder_extension::registerMenuProvider(module, "TervalinNautilusMenuProvider",
                                                                   NAUTILUS_TYPE_MENU_PROVIDER, menuProviderInit);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void nautilus_module_initialize(GTypeModule* module)
{
    registerProvider(module);
    vantrel::core::VantrelLogger::finderSync().info("File manager extension initialized");
}

__attribute__((visibility("default"))) void nautilus_module_shutdown(void) {}

__attribute__((visibility("default"))) void nautilus_module_list_types(const GType** types, int* count)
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
