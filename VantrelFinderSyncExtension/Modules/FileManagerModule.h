// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The body both file-manager modules share: Tervalin's items in the host's
// context menus. The host loads the module from its extensions folder (the
// installed file, or a link into a build tree's program folder) and asks
// its menu provider for items at every right-click; the items start the
// helper that does the file work, so the host never waits on a move. A module names its host's types in a Host
// class and states its entry points with TERVALIN_FILE_MANAGER_MODULE.
//
// Host provides:
//   Interface                     the host's menu provider interface struct
//   providerTypeName              the GObject type name of our provider
//   providerInterface()           the host's menu provider interface type
//   separator(name)               a separator item, or null where the host
//                                 shows none between an extension's items
//   item(name, label)             a menu item
//   location(fileInfo)            a new reference to a file info's GFile
//   fillInterface(Interface*)     sets the provider's callbacks, which hand
//                                 on to selectionMenu() and backgroundMenu()

#include "VantrelFinderSyncExtension/Modules/FileManagerMenuItems.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <gio/gio.h>

#include <vector>

namespace vantrel::finder_extension {

template <typename Host>
class FileManagerModule {
public:
    // The menu for the selected files (a list of the host's file infos).
    static GList* selectionMenu(GList* files)
    {
        GList* locations = nullptr;
        for (GList* node = files; node != nullptr; node = node->next)
            locations = g_list_append(locations, Host::location(node->data));
        return hostItems(selectionMenuItems(locations));
    }

    // The menu for the background of `folder`, a host's file info or null.
    static GList* backgroundMenu(gpointer folder)
    {
        return hostItems(backgroundMenuItems(folder != nullptr ? Host::location(folder) : nullptr));
    }

    static void initialize(GTypeModule* module)
    {
        providerType_ = registerMenuProvider(module, Host::providerTypeName, Host::providerInterface(),
                                             [](gpointer iface, gpointer) {
                                                 Host::fillInterface(static_cast<typename Host::Interface*>(iface));
                                             });
        vantrel::core::VantrelLogger::finderSync().info("File manager extension initialized");
    }

    static void listTypes(const GType** types, int* count)
    {
        *types = &providerType_;
        *count = 1;
    }

private:
    static GList* hostItems(const std::vector<FileManagerMenuItem>& items)
    {
        GList* list = nullptr;
        for (const auto& item : items) {
            if (item.separator) {
                if (gpointer separator = Host::separator(item.name.c_str()))
                    list = g_list_append(list, separator);
                continue;
            }
            gpointer menuItem = Host::item(item.name.c_str(), item.label.c_str());
            startHelperOnActivate(menuItem, item.arguments);
            list = g_list_append(list, menuItem);
        }
        return list;
    }

    static inline GType providerType_ = 0;
};

} // namespace vantrel::finder_extension

// The entry points the host looks up by its own prefix (nautilus_, nemo_),
// and the test seam every module exports.
#define TERVALIN_FILE_MANAGER_MODULE(prefix, Host)                                                                   \
    extern "C" {                                                                                                     \
    __attribute__((visibility("default"))) void prefix##_module_initialize(GTypeModule* module)                     \
    {                                                                                                                \
        vantrel::finder_extension::FileManagerModule<Host>::initialize(module);                                     \
    }                                                                                                                \
    __attribute__((visibility("default"))) void prefix##_module_shutdown(void) {}                                   \
    __attribute__((visibility("default"))) void prefix##_module_list_types(const GType** types, int* count)         \
    {                                                                                                                \
        vantrel::finder_extension::FileManagerModule<Host>::listTypes(types, count);                                \
    }                                                                                                                \
    __attribute__((visibility("default"))) void tervalin_file_manager_extension_set_spawn_function(                 \
        vantrel::finder_extension::SpawnFunction spawn)                                                              \
    {                                                                                                                \
        vantrel::finder_extension::setSpawnFunction(spawn);                                                          \
    }                                                                                                                \
    }
