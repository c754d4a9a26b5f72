// SPDX-License-Identifier: GPL-3.0-or-later
// libtervalin-nemo.so: Tervalin's items in Nemo's context menus.

#include "VantrelFinderSyncExtension/Modules/FileManagerModule.h"

#include <libnemo-extension/nemo-extension-types.h>
#include <libnemo-extension/nemo-file-info.h>
#include <libnemo-extension/nemo-menu-provider.h>

namespace {

using vantrel::finder_extension::FileManagerModule;

// Adapts Nemo's C types to FileManagerModule: Nemo calls the two callbacks set in fillInterface(),
// these pass its file infos to the shared module code, and that code comes back here for
// locations, items and separators.
struct Nemo {
    using Interface = NemoMenuProviderIface;
    static constexpr const char* providerTypeName = "TervalinNemoMenuProvider";
    static GType providerInterface() { return NEMO_TYPE_MENU_PROVIDER; }

    // Returns a real item, so hostItems() adds it to the list and the groups appear divided.
    static gpointer separator(const char* name) { return nemo_menu_item_new_separator(name); }
    static gpointer item(const char* name, const char* label) { return nemo_menu_item_new(name, label, "", nullptr); }
    static GFile* location(gpointer file) { return nemo_file_info_get_location(static_cast<NemoFileInfo*>(file)); }

    static void fillInterface(Interface* provider)
    {
        // The lambdas capture nothing, which lets them convert to the C function pointers of the
        // interface. The widget argument is not used.
        provider->get_file_items = [](NemoMenuProvider*, GtkWidget*, GList* files) {
            return FileManagerModule<Nemo>::selectionMenu(files);
        };
        provider->get_background_items = [](NemoMenuProvider*, GtkWidget*, NemoFileInfo* folder) {
            return FileManagerModule<Nemo>::backgroundMenu(folder);
        };
    }
};

} // namespace

TERVALIN_FILE_MANAGER_MODULE(nemo, Nemo)
