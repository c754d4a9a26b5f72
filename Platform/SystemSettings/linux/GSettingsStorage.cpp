// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/linux/GSettingsStorage.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstring>

namespace platform {

// Picks the schema source and the storage backend once, at construction; lookup and settings then
// work from that choice. A failure here does not throw: it leaves the object unusable, and lookup
// answers null. The object holds its own references to both and drops them in the destructor.
GSettingsStorage::GSettingsStorage(Options options, const Logger& logger)
{
    if (options.schemaDirectory) {
        GError* error = nullptr;
        source_ = g_settings_schema_source_new_from_directory(options.schemaDirectory->c_str(), nullptr, FALSE,
                                                               &error);
        if (error != nullptr) {
            logger.error(std::string("cannot read the settings schemas: ") + error->message);
            g_error_free(error);
        }
    } else if (GSettingsSchemaSource* system = g_settings_schema_source_get_default()) {
        // The default source is only borrowed from GIO, so it takes a reference to balance the
        // unref in the destructor.
        source_ = g_settings_schema_source_ref(system);
    }

    if (options.keyFile) {
        backend_ = g_keyfile_settings_backend_new(options.keyFile->c_str(), "/", nullptr);
    } else {
        GSettingsBackend* storage = g_settings_backend_get_default();
        // GIO falls back to its memory backend when it finds no persistent one, and values kept
        // there end with the process. The type name is what tells it apart. With a key file this
        // check is skipped.
        storageMissing_ = std::strcmp(G_OBJECT_TYPE_NAME(storage), "GMemorySettingsBackend") == 0;
        g_object_unref(storage);
        if (storageMissing_)
            logger.notice("GSettings keeps no settings on this system (no dconf); desktop settings are not available");
    }
}

GSettingsStorage::~GSettingsStorage()
{
    if (backend_ != nullptr)
        g_object_unref(backend_);
    if (source_ != nullptr)
        g_settings_schema_source_unref(source_);
}

GSettingsSchema* GSettingsStorage::lookup(const std::string& schemaID) const
{
    if (!usable())
        return nullptr;
    // TRUE also searches the parent sources, which the system's source may have; the one made from
    // a directory was given none.
    return g_settings_schema_source_lookup(source_, schemaID.c_str(), TRUE);
}

GSettings* GSettingsStorage::settings(GSettingsSchema* schema) const
{
    // A null backend_ makes GIO use its default storage, and a null path leaves the schema's own
    // path in force.
    return g_settings_new_full(schema, backend_, nullptr);
}

} // namespace platform
