// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/XfconfKeyBindings.h"

#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include <gio/gio.h>

#include <algorithm>

namespace platform {

namespace {

// Reads and changes keyboard shortcuts through blocking D-Bus calls to the xfconf service.
// settingsBinding checks an override flag first, then walks two property trees and returns the
// entries whose key text parses to one of the asked chords, each under a place string. value and
// setValue split such a place back into channel and property and work on that one property. All
// three hold mutex_ while they go through call(), which connects the bus and turns a failure into
// text that isMissingProperty can search.
constexpr const char* channel = "xfce4-keyboard-shortcuts";
constexpr std::string_view shortcutsBase = "/xfwm4/custom";
// The commands Xfce binds to keys: the Whisker menu on Super_L.
constexpr std::string_view commandsBase = "/commands/custom";
// Bounds the wait for one reply while mutex_ is held; settingsBinding makes up to three calls in a
// row.
constexpr int xfconfCallTimeoutMilliseconds = 5000;

SystemSettingError notReachable(const std::string& why)
{
    return {SystemSettingError::Kind::notAvailable,
            "Xfce's window manager shortcuts are not available on this desktop: " + why + "."};
}

SystemSettingError refusedShortcut(const std::string& property, const std::string& why)
{
    return {SystemSettingError::Kind::refused, "Xfce's shortcut " + property + " cannot be changed: " + why + "."};
}

// Relies on call() putting the remote error's D-Bus name in front of the message.
bool isMissingProperty(const std::string& error) { return error.find(".PropertyNotFound") != std::string::npos; }

// "xfconf:<channel><property>", the property starting with a slash.
std::optional<std::pair<std::string, std::string>> propertyAt(const std::string& place)
{
    const std::string prefix = std::string(XfconfKeyBindings::scheme) + ":";
    // The search starts behind the prefix, so the first slash ends the channel. In
    // "xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab" the prefix takes 7 characters and
    // the slash is at 31, which gives a channel of 24 characters and the property
    // "/xfwm4/custom/<Alt>Tab". A slash at 7 would mean an empty channel and is rejected.
    const auto slash = place.find('/', prefix.size());
    if (!place.starts_with(prefix) || slash == std::string::npos || slash == prefix.size())
        return std::nullopt;
    return std::pair(place.substr(prefix.size(), slash - prefix.size()), place.substr(slash));
}

} // namespace

XfconfKeyBindings::XfconfKeyBindings(Options options) : bus_(std::move(options.busAddress)) {}

// Takes over the floating `arguments` on both paths; the caller owns the reply and must unref it.
GVariant* XfconfKeyBindings::call(const char* method, GVariant* arguments, std::string& error)
{
    error.clear();
    if (auto failure = bus_.connect()) {
        // The D-Bus call would have consumed the floating arguments. It is not reached here, so
        // they are sunk and released by hand.
        g_variant_unref(g_variant_ref_sink(arguments));
        error = *failure;
        return nullptr;
    }
    GError* failure = nullptr;
    // Without auto-start the call fails when the service is not running instead of launching it.
    // No reply type is checked here, so each caller unpacks the shape its method returns.
    GVariant* reply = g_dbus_connection_call_sync(bus_.get(), "org.xfce.Xfconf", "/org/xfce/Xfconf",
                                                  "org.xfce.Xfconf", method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, xfconfCallTimeoutMilliseconds, nullptr,
                                                  &failure);
    if (reply == nullptr) {
        // The remote error's name tells a missing property from a failure.
        gchar* remote = failure != nullptr ? g_dbus_error_get_remote_error(failure) : nullptr;
        if (remote != nullptr) {
            // GDBus writes the remote name into the message too; stripping it leaves the name
            // once, in the prefix added below.
            g_dbus_error_strip_remote_error(failure);
            error = std::string(remote) + ": ";
            g_free(remote);
        }
        error += takeErrorMessage(failure);
    }
    return reply;
}

SystemSettingResult<std::vector<WindowManagerKeySetting>> XfconfKeyBindings::settingsBinding(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    std::string error;
    const std::string overrideProperty = std::string(shortcutsBase) + "/override";
    GVariant* custom = call("GetProperty", g_variant_new("(ss)", channel, overrideProperty.c_str()), error);
    if (custom == nullptr) {
        // Xfce's settings make the custom set at the first start of a
        // session; until then xfwm4 follows defaults we must not change.
        return notReachable(isMissingProperty(error) ? "its shortcuts have not been set up yet" : error);
    }
    GVariant* flag = nullptr;
    g_variant_get(custom, "(v)", &flag);
    // The type is tested first because g_variant_get_boolean may only be used on a boolean; a
    // property of another type counts as no override.
    const bool overrides = g_variant_is_of_type(flag, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(flag);
    g_variant_unref(flag);
    g_variant_unref(custom);
    if (!overrides)
        return notReachable("its shortcuts have not been set up yet");

    std::vector<WindowManagerKeySetting> found;
    for (const std::string_view base : {shortcutsBase, commandsBase}) {
        GVariant* all = call("GetAllProperties", g_variant_new("(ss)", channel, std::string(base).c_str()), error);
        if (all == nullptr) {
            // A session without command shortcuts has none to set aside.
            if (base == commandsBase)
                continue;
            return notReachable(error);
        }
        const std::string baseOverride = std::string(base) + "/override";
        GVariantIter* properties = nullptr;
        g_variant_get(all, "(a{sv})", &properties);
        const gchar* name = nullptr;
        GVariant* action = nullptr;
        // The loop releases the previous `action` on each round, so `continue` leaks nothing, but
        // leaving the loop early would need an unref. `name` is borrowed from the reply and must
        // be copied to outlive it.
        while (g_variant_iter_loop(properties, "{&sv}", &name, &action)) {
            const std::string_view property(name);
            // The slash after the base keeps out siblings that merely begin alike, and guarantees
            // that the substr below stays in range. The override flag lies in the same tree but is
            // no shortcut.
            if (!property.starts_with(std::string(base) + "/") || property == baseOverride
                || !g_variant_is_of_type(action, G_VARIANT_TYPE_STRING))
                continue;
            // For "/xfwm4/custom/<Alt>Tab" the base has 13 characters, so the text from 14 on,
            // "<Alt>Tab", is parsed.
            const auto chord = parseAccelerator(property.substr(base.size() + 1));
            if (!chord || !chords.contains(chord->keyCode, chord->flags))
                continue;
            KeyChordSet bound;
            bound.add(chord->keyCode, chord->flags);
            // A property binds a single chord, so nothing of it remains once that chord is set
            // aside: the value for that is none, which setValue carries out as a reset.
            found.push_back({std::string(scheme) + ":" + channel + std::string(property),
                             std::string(g_variant_get_string(action, nullptr)), std::nullopt, bound});
        }
        g_variant_iter_free(properties);
        g_variant_unref(all);
    }
    // Sorting by place makes the result independent of the order in which the service lists its
    // properties.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    return found;
}

SystemSettingResult<std::optional<std::string>> XfconfKeyBindings::value(const std::string& place)
{
    const auto property = propertyAt(place);
    if (!property)
        return notReachable("it has no setting " + place);
    std::lock_guard lock(mutex_);
    std::string error;
    GVariant* reply =
        call("GetProperty", g_variant_new("(ss)", property->first.c_str(), property->second.c_str()), error);
    if (reply == nullptr) {
        // An absent property is a valid answer, none, and not an error.
        if (isMissingProperty(error))
            return std::optional<std::string>();
        return notReachable(error);
    }
    GVariant* action = nullptr;
    g_variant_get(reply, "(v)", &action);
    std::optional<std::string> result;
    if (g_variant_is_of_type(action, G_VARIANT_TYPE_STRING)) {
        result = g_variant_get_string(action, nullptr);
    } else {
        // Not an action of xfwm4's: its text, which no action's name equals.
        gchar* text = g_variant_print(action, TRUE);
        result = text;
        g_free(text);
    }
    g_variant_unref(action);
    g_variant_unref(reply);
    return result;
}

SystemSettingOutcome XfconfKeyBindings::setValue(const std::string& place, const std::optional<std::string>& value)
{
    const auto property = propertyAt(place);
    if (!property)
        return notReachable("it has no setting " + place);
    std::lock_guard lock(mutex_);
    std::string error;
    // None resets the property; FALSE keeps the reset from reaching properties beneath it. A value
    // is always written as a string, whatever type the property had before.
    GVariant* reply =
        value ? call("SetProperty",
                     g_variant_new("(ssv)", property->first.c_str(), property->second.c_str(),
                                   g_variant_new_string(value->c_str())),
                     error)
              : call("ResetProperty", g_variant_new("(ssb)", property->first.c_str(), property->second.c_str(), FALSE),
                     error);
    if (reply == nullptr)
        return refusedShortcut(property->second, error);
    g_variant_unref(reply);
    logger_.info("set " + place);
    return SystemSettingDone{};
}

} // namespace platform
