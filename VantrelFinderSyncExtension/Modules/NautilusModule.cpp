// SPDX-License-Identifier: GPL-3.0-or-later
// libtervalin-nautilus.so: Tervalin's items in Nautilus's context menus.

#include "VantrelFinderSyncExtension/Modules/FileManagerModule.h"

// The entry points' declarations come without C linkage of their own.
extern "C" {
#include <nautilus-extension.h>
}

namespace {

using vantrel::finder_extension::FileManagerModule;

struct Nautilus {
    using Interface = NautilusMenuProviderInterface;
    static constexpr const char* providerTypeName = "TervalinNautilusMenuProvider";
    static GType providerInterface() { return NAUTILUS_TYPE_MENU_PROVIDER; }

    // Nautilus's menus hold no separators between an extension's items, so
    // the groups follow one another directly.
    static gpointer separator(const char*) { return nullptr; }
    static gpointer item(const char* name, const char* label)
    {
        return nautilus_menu_item_new(name, label, nullptr, nullptr);
    }
    static GFile* location(gpointer file) { return nautilus_file_info_get_location(NAUTILUS_FILE_INFO(file)); }

    static void fillInterface(Interface* provider)
    {
        provider->get_file_items = [](NautilusMenuProvider*, GList* files) {
            return FileManagerModule<Nautilus>::selectionMenu(files);
        };
        provider->get_background_items = [](NautilusMenuProvider*, NautilusFileInfo* folder) {
            return FileManagerModule<Nautilus>::backgroundMenu(folder);
        };
    }
};

} // namespace

TERVALIN_FILE_MANAGER_MODULE(nautilus, Nautilus)
