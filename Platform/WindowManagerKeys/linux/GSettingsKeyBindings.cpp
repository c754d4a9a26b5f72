// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/GSettingsKeyBindings.h"

#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

namespace {

// The lists of accelerators: the window manager's own (Mutter's, Metacity's,
// and Muffin's under Cinnamon), and GNOME Shell's, which binds Super+V to
// its notification list.
constexpr std::array<const char*, 4> schemaIDs{"org.gnome.desktop.wm.keybindings", "org.gnome.mutter.keybindings",
                                               "org.gnome.shell.keybindings", "org.cinnamon.desktop.keybindings.wm"};

// Keys that hold one key name for a modifier pressed alone: Mutter's overview
// opens on its overlay key ('Super_L'); '' opens nothing.
struct SingleKey {
    const char* schemaID;
    const char* key;
};
// An entry here is both searched by settingsBinding and accepted by keyAt, which then treats the
// key as one string instead of a list.
constexpr std::array<SingleKey, 1> singleKeys{{{"org.gnome.mutter", "overlay-key"}}};

// Returned when none of the schemas is installed, and also when a place names no key that keyAt
// accepts.
const SystemSettingError notAvailableHere{SystemSettingError::Kind::notAvailable,
                                          "GNOME's window manager shortcuts are not available on this desktop."};

// Lets a Variant own one reference. unique_ptr skips the deleter for null, so a missing user value
// needs no test; a newly built, floating variant must be sunk before it is put in one.
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// FALSE leaves out type annotations, so an empty list prints as "[]", which doesn't tell its
// element type. Whoever parses the text again must supply the type, as setValue does.
std::string printed(GVariant* variant)
{
    gchar* text = g_variant_print(variant, FALSE);
    std::string result(text);
    g_free(text);
    return result;
}

// The key must exist in the schema, because GLib treats asking for an unknown one as a fatal
// programming error. Callers take the name from the schema's own list or test
// g_settings_schema_has_key first.
bool hasType(GSettingsSchema* schema, const char* key, const GVariantType* type)
{
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
    const bool same = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), type);
    g_settings_schema_key_unref(schemaKey);
    return same;
}

bool isAcceleratorList(GSettingsSchema* schema, const char* key)
{
    return hasType(schema, key, G_VARIANT_TYPE_STRING_ARRAY);
}

bool isSingleKey(std::string_view schemaID, std::string_view key)
{
    return std::any_of(singleKeys.begin(), singleKeys.end(),
                       [&](const SingleKey& single) { return single.schemaID == schemaID && single.key == key; });
}

SystemSettingError refusedKey(const std::string& key, std::string_view why)
{
    return {SystemSettingError::Kind::refused, "GNOME's shortcut " + key + " cannot be changed: " + std::string(why) + "."};
}

} // namespace

// storage_ is handed logger_, which is ready by then only because the class declares it before
// storage_. Keep that order.
GSettingsKeyBindings::GSettingsKeyBindings(GSettingsStorage::Options options) : storage_(std::move(options), logger_) {}

GSettingsKeyBindings::~GSettingsKeyBindings()
{
    // settings_ also holds null entries, for schemas that settingsOf could not use.
    for (auto& [schema, settings] : settings_) {
        if (settings != nullptr)
            g_object_unref(settings);
    }
}

// Looks each schema up once and remembers the answer, a null one included, so a schema installed
// later isn't noticed by this object. The pointer stays owned by settings_: callers must not unref
// it.
GSettings* GSettingsKeyBindings::settingsOf(const std::string& schemaID)
{
    if (const auto found = settings_.find(schemaID); found != settings_.end())
        return found->second;
    GSettings* settings = nullptr;
    if (GSettingsSchema* schema = storage_.lookup(schemaID)) {
        // A relocatable schema has no place of its own to read from.
        if (g_settings_schema_get_path(schema) != nullptr)
            settings = storage_.settings(schema);
        g_settings_schema_unref(schema);
    }
    settings_.emplace(schemaID, settings);
    return settings;
}

// Splits a place at its last slash: in "gsettings:org.gnome.mutter/overlay-key" the prefix takes
// 10 characters, the schema the next 16, and the key starts at 27. Only the schemas and single
// keys listed above are accepted, so a place can't reach other settings of the desktop.
std::optional<GSettingsKeyBindings::Key> GSettingsKeyBindings::keyAt(const std::string& place)
{
    const std::string prefix = std::string(scheme) + ":";
    const auto slash = place.rfind('/');
    if (!place.starts_with(prefix) || slash == std::string::npos || slash < prefix.size())
        return std::nullopt;
    const std::string schemaID = place.substr(prefix.size(), slash - prefix.size());
    const std::string name = place.substr(slash + 1);
    const bool single = isSingleKey(schemaID, name);
    if (!single && std::find(schemaIDs.begin(), schemaIDs.end(), schemaID) == schemaIDs.end())
        return std::nullopt;
    GSettings* settings = settingsOf(schemaID);
    if (settings == nullptr)
        return std::nullopt;
    Key key{settings, name, single ? G_VARIANT_TYPE_STRING : G_VARIANT_TYPE_STRING_ARRAY};
    GSettingsSchema* schema = nullptr;
    // g_object_get hands out a reference of its own to the schema, which has to be dropped after
    // use.
    g_object_get(settings, "settings-schema", &schema, nullptr);
    // The order matters: hasType may only be asked about a key the schema has.
    const bool fits = g_settings_schema_has_key(schema, key.name.c_str()) && hasType(schema, key.name.c_str(), key.type);
    g_settings_schema_unref(schema);
    return fits ? std::optional(key) : std::nullopt;
}

// Goes through every accelerator list of the installed schemas, then the single keys, and reports
// those that bind a chord asked about. The lock is held throughout because settingsOf fills
// settings_.
SystemSettingResult<std::vector<WindowManagerKeySetting>> GSettingsKeyBindings::settingsBinding(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    std::vector<WindowManagerKeySetting> found;
    bool anySchema = false;
    for (const char* schemaID : schemaIDs) {
        GSettings* settings = settingsOf(schemaID);
        if (settings == nullptr)
            continue;
        anySchema = true;
        GSettingsSchema* schema = nullptr;
        g_object_get(settings, "settings-schema", &schema, nullptr);
        gchar** keys = g_settings_schema_list_keys(schema);
        for (gchar** key = keys; *key != nullptr; ++key) {
            if (!isAcceleratorList(schema, *key))
                continue;
            // This is the value in force, the default included, so a chord bound only by the
            // desktop's default is found too.
            gchar** accelerators = g_settings_get_strv(settings, *key);
            // Borrows the strings of `accelerators`, so the variant must be built from it before
            // g_strfreev releases them.
            GPtrArray* kept = g_ptr_array_new();
            KeyChordSet bound;
            for (gchar** accelerator = accelerators; *accelerator != nullptr; ++accelerator) {
                // An accelerator that can't be parsed is kept as it stands, so that removing a
                // chord doesn't lose bindings unknown to us.
                const auto chord = parseAccelerator(*accelerator);
                if (chord && chords.contains(chord->keyCode, chord->flags))
                    bound.add(chord->keyCode, chord->flags);
                else
                    g_ptr_array_add(kept, *accelerator);
            }
            // With "['<Super>Tab', '<Alt>Tab']" and only Super+Tab asked about, `bound` gets
            // Super+Tab and the list without it prints as "['<Alt>Tab']". If every accelerator is
            // asked about, it prints as "[]".
            if (!bound.empty()) {
                Variant without(g_variant_ref_sink(
                    g_variant_new_strv(reinterpret_cast<const gchar* const*>(kept->pdata), kept->len)));
                // Null while the user has set nothing. That becomes a value of none, which
                // setValue later turns into a reset instead of writing the default out as the
                // user's own choice.
                Variant own(g_settings_get_user_value(settings, *key));
                found.push_back({std::string(scheme) + ":" + schemaID + "/" + *key,
                                 own ? std::optional(printed(own.get())) : std::nullopt, printed(without.get()),
                                 bound});
            }
            // TRUE frees the array of pointers but not the strings, which g_strfreev frees next.
            g_ptr_array_free(kept, TRUE);
            g_strfreev(accelerators);
        }
        g_strfreev(keys);
        g_settings_schema_unref(schema);
    }
    for (const SingleKey& single : singleKeys) {
        GSettings* settings = settingsOf(single.schemaID);
        if (settings == nullptr)
            continue;
        anySchema = true;
        GSettingsSchema* schema = nullptr;
        g_object_get(settings, "settings-schema", &schema, nullptr);
        // The installed version of the schema may lack the key or give it another type, and
        // reading it as a string would then be a programming error to GLib.
        const bool fits = g_settings_schema_has_key(schema, single.key) && hasType(schema, single.key, G_VARIANT_TYPE_STRING);
        g_settings_schema_unref(schema);
        if (!fits)
            continue;
        gchar* keyName = g_settings_get_string(settings, single.key);
        const auto chord = parseAccelerator(keyName);
        g_free(keyName);
        if (!chord || !chords.contains(chord->keyCode, chord->flags))
            continue;
        // A single key has no list to shorten, so giving up its chord replaces the whole value.
        Variant none(g_variant_ref_sink(g_variant_new_string("")));
        Variant own(g_settings_get_user_value(settings, single.key));
        KeyChordSet bound;
        bound.add(chord->keyCode, chord->flags);
        found.push_back({std::string(scheme) + ":" + single.schemaID + "/" + single.key,
                         own ? std::optional(printed(own.get())) : std::nullopt, printed(none.get()), bound});
    }
    // Tells a desktop without these settings from one where they exist but bind none of the
    // chords, which gives an empty list.
    if (!anySchema)
        return notAvailableHere;
    // Makes the order depend on the places alone, not on how a schema lists its keys.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    return found;
}

// Reads only what the user has set: none means that the default applies, not that the key is
// unbound.
SystemSettingResult<std::optional<std::string>> GSettingsKeyBindings::value(const std::string& place)
{
    std::lock_guard lock(mutex_);
    const auto key = keyAt(place);
    if (!key)
        return notAvailableHere;
    Variant own(g_settings_get_user_value(key->settings, key->name.c_str()));
    return own ? std::optional(printed(own.get())) : std::nullopt;
}

SystemSettingOutcome GSettingsKeyBindings::setValue(const std::string& place, const std::optional<std::string>& value)
{
    std::lock_guard lock(mutex_);
    const auto key = keyAt(place);
    if (!key)
        return notAvailableHere;
    // Tested first because a reset reports no failure of its own; a locked key would otherwise
    // seem to have been changed.
    if (!g_settings_is_writable(key->settings, key->name.c_str()))
        return refusedKey(key->name, "it is locked");
    if (!value) {
        // Drops the user's own value, so the default applies again and `value` returns none.
        g_settings_reset(key->settings, key->name.c_str());
    } else {
        GError* error = nullptr;
        // Passing the key's type lets "[]" be read as a list of strings, and makes text of another
        // type fail here instead of reaching the settings.
        Variant parsed(g_variant_parse(key->type, value->c_str(), nullptr, nullptr, &error));
        if (!parsed) {
            // Copies the message, since the error that holds it is freed before the text is used.
            const std::string why = error != nullptr ? error->message : "the value is not a list of shortcuts";
            if (error != nullptr)
                g_error_free(error);
            return refusedKey(key->name, why);
        }
        if (!g_settings_set_value(key->settings, key->name.c_str(), parsed.get()))
            return refusedKey(key->name, "the desktop did not accept the value");
    }
    // Hands the change to the desktop's storage before the caller goes on,
    // so that a restore right before the program ends is not lost.
    g_settings_sync();
    logger_.info("set " + place);
    return SystemSettingDone{};
}

} // namespace platform
