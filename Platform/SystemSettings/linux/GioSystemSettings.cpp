// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/linux/GioSystemSettings.h"

#include <gio/gio.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

// Maps yes/no settings and the dock's delay onto GSettings keys. A read or write takes mutex_,
// asks bind for the key that serves the setting, then reads it or hands a GVariant to store, which
// writes it and checks the result. The choice of key is made on first use and kept in bound_ for
// the life of the object. The mutex is not recursive: bind and store expect it to be held, while
// readBool and writeBool take it themselves and must not be called under it.
const char* const lockedReason = "the desktop's setting is locked";

// The GVariant type a binding's key must have.
const char* keyType(GSettingsMapping mapping)
{
    // Both boolean mappings share a type, because the inversion is done in readBool and writeBool
    // and not in the key.
    switch (mapping) {
    case GSettingsMapping::boolean:
    case GSettingsMapping::invertedBoolean:
        return "b";
    case GSettingsMapping::darkColorScheme:
        return "s";
    case GSettingsMapping::seconds:
        return "d";
    }
    return "";
}

// GSettings treats a missing key or a wrong type as a programming error, not as a failure it
// reports, so both are ruled out before a binding is used. An integer key (type i) under the
// seconds mapping, for example, is compared with d and turned down.
bool fitsBinding(GSettingsSchema* schema, const GSettingsBinding& binding)
{
    const std::string key(binding.key);
    // A relocatable schema has no place of its own to read from.
    if (g_settings_schema_get_path(schema) == nullptr || !g_settings_schema_has_key(schema, key.c_str()))
        return false;
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key.c_str());
    const bool fits = std::strcmp(g_variant_type_peek_string(g_settings_schema_key_get_value_type(schemaKey)),
                                  keyType(binding.mapping)) == 0;
    g_settings_schema_key_unref(schemaKey);
    return fits;
}

} // namespace

// logger_ is declared before storage_, so it is already constructed when it is passed on here.
GioSystemSettings::GioSystemSettings(Options options) : storage_(std::move(options), logger_) {}

GioSystemSettings::~GioSystemSettings()
{
    // Entries kept for unavailable settings are empty and have no object to release.
    for (auto& [setting, bound] : bound_) {
        if (bound)
            g_object_unref(bound->settings);
    }
}

// Takes the first binding, in the order given, whose schema is found and whose key fits. A miss is
// cached too, so a schema installed later goes unnoticed by this object. The returned copy shares
// the raw pointer in bound_ without a reference of its own, so callers must not unref it.
std::optional<GioSystemSettings::Bound> GioSystemSettings::bind(SystemSetting setting)
{
    if (const auto found = bound_.find(setting); found != bound_.end())
        return found->second;
    std::optional<Bound> result;
    for (const GSettingsBinding& binding : gsettingsBindingsFor(setting)) {
        GSettingsSchema* schema = storage_.lookup(std::string(binding.schema));
        if (schema == nullptr)
            continue;
        if (fitsBinding(schema, binding))
            result = Bound{storage_.settings(schema), binding};
        g_settings_schema_unref(schema);
        if (result)
            break;
    }
    bound_.emplace(setting, result);
    return result;
}

// Under invertedBoolean a stored FALSE reads as true. A colour scheme is dark only when it is
// exactly prefer-dark, so default and prefer-light both read as false. A seconds binding has no
// yes/no meaning and gives not available.
SystemSettingResult<bool> GioSystemSettings::readBool(SystemSetting setting)
{
    std::lock_guard lock(mutex_);
    const auto bound = bind(setting);
    if (!bound)
        return notAvailable(setting);
    const std::string key(bound->binding.key);
    switch (bound->binding.mapping) {
    case GSettingsMapping::boolean:
        return g_settings_get_boolean(bound->settings, key.c_str()) != FALSE;
    case GSettingsMapping::invertedBoolean:
        return g_settings_get_boolean(bound->settings, key.c_str()) == FALSE;
    case GSettingsMapping::darkColorScheme: {
        gchar* scheme = g_settings_get_string(bound->settings, key.c_str());
        const bool dark = std::strcmp(scheme, "prefer-dark") == 0;
        g_free(scheme);
        return dark;
    }
    case GSettingsMapping::seconds:
        break;
    }
    return notAvailable(setting);
}

SystemSettingOutcome GioSystemSettings::writeBool(SystemSetting setting, bool value)
{
    std::lock_guard lock(mutex_);
    const auto bound = bind(setting);
    if (!bound)
        return notAvailable(setting);
    const std::string key(bound->binding.key);
    switch (bound->binding.mapping) {
    case GSettingsMapping::boolean:
        return store(setting, *bound, g_variant_new_boolean(value));
    case GSettingsMapping::invertedBoolean:
        return store(setting, *bound, g_variant_new_boolean(!value));
    case GSettingsMapping::darkColorScheme: {
        gchar* scheme = g_settings_get_string(bound->settings, key.c_str());
        const bool dark = std::strcmp(scheme, "prefer-dark") == 0;
        // Light has two values ("default" and "prefer-light"): the one the
        // user had before dark is the one that comes back, and a light one
        // is never replaced by the other.
        if (value && !dark)
            lightScheme_ = scheme;
        g_free(scheme);
        // A desktop already in the wanted state is done without a write, even if the key is
        // locked. Otherwise, starting from prefer-light, true stores prefer-dark and a later false
        // stores prefer-light again. If this object has only seen the desktop dark, false stores
        // the initial default.
        if (value == dark)
            return SystemSettingDone{};
        return store(setting, *bound, g_variant_new_string(value ? "prefer-dark" : lightScheme_.c_str()));
    }
    case GSettingsMapping::seconds:
        break;
    }
    return notAvailable(setting);
}

SystemSettingOutcome GioSystemSettings::store(SystemSetting setting, const Bound& bound, GVariant* wanted)
{
    const std::string key(bound.binding.key);
    // g_settings_set_value would consume a floating reference. Sinking it first keeps wanted alive
    // for the comparison after the sync, and means that each way out has to call release once.
    if (wanted != nullptr)
        g_variant_ref_sink(wanted);
    const auto release = [wanted] {
        if (wanted != nullptr)
            g_variant_unref(wanted);
    };
    // A locked key is turned away before either call, since g_settings_reset has no result to
    // test.
    if (!g_settings_is_writable(bound.settings, key.c_str())) {
        release();
        return refused(setting, lockedReason);
    }
    if (wanted == nullptr)
        g_settings_reset(bound.settings, key.c_str());
    else if (g_settings_set_value(bound.settings, key.c_str(), wanted) == FALSE) {
        release();
        return refused(setting, "the desktop did not accept the value");
    }
    // Hands the change to the desktop's storage before the caller goes on,
    // so that a restore right before the program ends is not lost. A write
    // the storage failed (its service gone with the session bus, say) is
    // dropped by then without a word: only reading the value back tells.
    g_settings_sync();
    // The user value leaves out the schema's default, so it must be null after a reset and equal
    // to wanted after a write. Writing 0.5 counts only if 0.5 comes back.
    GVariant* kept = g_settings_get_user_value(bound.settings, key.c_str());
    const bool stored = wanted == nullptr ? kept == nullptr : kept != nullptr && g_variant_equal(kept, wanted);
    if (kept != nullptr)
        g_variant_unref(kept);
    release();
    if (!stored) {
        logger_.error("the desktop's settings storage did not keep " + std::string(bound.binding.schema) + " "
                      + key);
        return refused(setting, "the desktop's settings storage did not keep the value");
    }
    logger_.info("set " + std::string(bound.binding.schema) + " " + key);
    return SystemSettingDone{};
}

SystemSettingResult<bool> GioSystemSettings::darkAppearance() { return readBool(SystemSetting::darkAppearance); }

SystemSettingOutcome GioSystemSettings::setDarkAppearance(bool dark)
{
    return writeBool(SystemSetting::darkAppearance, dark);
}

SystemSettingResult<bool> GioSystemSettings::fileManagerShowsAllExtensions()
{
    return readBool(SystemSetting::fileManagerShowsAllExtensions);
}

SystemSettingOutcome GioSystemSettings::setFileManagerShowsAllExtensions(bool shows)
{
    return writeBool(SystemSetting::fileManagerShowsAllExtensions, shows);
}

SystemSettingResult<bool> GioSystemSettings::fileManagerShowsHiddenFiles()
{
    return readBool(SystemSetting::fileManagerShowsHiddenFiles);
}

SystemSettingOutcome GioSystemSettings::setFileManagerShowsHiddenFiles(bool shows)
{
    return writeBool(SystemSetting::fileManagerShowsHiddenFiles, shows);
}

// Needs neither the lock nor a binding, so it succeeds whichever settings are available.
SystemSettingOutcome GioSystemSettings::restartFileManager() { return SystemSettingDone{}; }

SystemSettingResult<bool> GioSystemSettings::dockAutohides() { return readBool(SystemSetting::dockAutohides); }

SystemSettingOutcome GioSystemSettings::setDockAutohides(bool autohides)
{
    return writeBool(SystemSetting::dockAutohides, autohides);
}

// An empty optional means that the user has set no delay, which is not a failure;
// g_settings_get_double would hide this by returning the default. Reading a double relies on the
// binding having the seconds mapping, whose type fitsBinding checked.
SystemSettingResult<std::optional<double>> GioSystemSettings::dockRevealDelay()
{
    std::lock_guard lock(mutex_);
    const auto bound = bind(SystemSetting::dockRevealDelay);
    if (!bound)
        return notAvailable(SystemSetting::dockRevealDelay);
    GVariant* own = g_settings_get_user_value(bound->settings, std::string(bound->binding.key).c_str());
    if (own == nullptr)
        return std::optional<double>();
    const double seconds = g_variant_get_double(own);
    g_variant_unref(own);
    return std::optional<double>(seconds);
}

SystemSettingOutcome GioSystemSettings::setDockRevealDelay(double seconds)
{
    std::lock_guard lock(mutex_);
    const auto bound = bind(SystemSetting::dockRevealDelay);
    if (!bound)
        return notAvailable(SystemSetting::dockRevealDelay);
    return store(SystemSetting::dockRevealDelay, *bound, g_variant_new_double(seconds));
}

SystemSettingOutcome GioSystemSettings::removeDockRevealDelay()
{
    std::lock_guard lock(mutex_);
    const auto bound = bind(SystemSetting::dockRevealDelay);
    if (!bound)
        return notAvailable(SystemSetting::dockRevealDelay);
    return store(SystemSetting::dockRevealDelay, *bound, nullptr);
}

// Availability follows the autohide key alone, even if a key for the reveal delay was found.
SystemSettingOutcome GioSystemSettings::restartDock()
{
    std::lock_guard lock(mutex_);
    if (!bind(SystemSetting::dockAutohides))
        return notAvailable(SystemSetting::dockAutohides);
    return SystemSettingDone{};
}

SystemSettingResult<bool> GioSystemSettings::desktopIconsHidden()
{
    return readBool(SystemSetting::desktopIconsHidden);
}

SystemSettingOutcome GioSystemSettings::setDesktopIconsHidden(bool hidden)
{
    return writeBool(SystemSetting::desktopIconsHidden, hidden);
}

SystemSettingResult<bool> GioSystemSettings::desktopDrawn() { return readBool(SystemSetting::desktopDrawn); }

SystemSettingOutcome GioSystemSettings::setDesktopDrawn(bool drawn)
{
    return writeBool(SystemSetting::desktopDrawn, drawn);
}

} // namespace platform
