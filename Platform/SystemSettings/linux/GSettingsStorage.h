// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"

#include <filesystem>
#include <optional>
#include <string>

struct _GSettings;
struct _GSettingsBackend;
struct _GSettingsSchema;
struct _GSettingsSchemaSource;

namespace platform {

// Where GSettings finds its schemas and keeps its values: the system's (or a
// folder of compiled schemas) and the desktop's storage (or a key file). When
// GSettings has no storage of its own (no dconf), nothing written would reach
// the desktop: the storage then counts as missing and one line says why.
// Not thread-safe; its owner serialises the calls.
class GSettingsStorage {
public:
    struct Options {
        // Where the compiled schemas are; none: the system's schemas.
        std::optional<std::filesystem::path> schemaDirectory{};
        // Keep the values in this key file instead of the desktop's storage.
        std::optional<std::filesystem::path> keyFile{};
    };

    GSettingsStorage(Options options, const Logger& logger);
    ~GSettingsStorage();
    GSettingsStorage(const GSettingsStorage&) = delete;
    GSettingsStorage& operator=(const GSettingsStorage&) = delete;

    // False when the values could not reach the desktop, or no schema is to
    // be found.
    bool usable() const { return source_ != nullptr && !storageMissing_; }
    // The installed schema of that id (a reference of the caller's to
    // unref), or null.
    _GSettingsSchema* lookup(const std::string& schemaID) const;
    // Settings of an installed schema on this storage, a reference of the
    // caller's.
    _GSettings* settings(_GSettingsSchema* schema) const;

private:
    _GSettingsSchemaSource* source_ = nullptr;
    _GSettingsBackend* backend_ = nullptr; // null: GIO's default storage
    bool storageMissing_ = false;
};

} // namespace platform
