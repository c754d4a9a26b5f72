// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/AtspiMenus.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <deque>

#include <gio/gio.h>

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;
using Place = X11AccessibilityElement::MenuPlace;

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
// Bits of an object's state set.
constexpr std::uint32_t activeState = 1;
// A position in the state set, not a mask. `attribute()` reports an object as enabled when either
// this bit or `sensitiveState` is set.
constexpr std::uint32_t enabledState = 8;
constexpr std::uint32_t sensitiveState = 24;
// How deep below a window its menu bar may lie.
constexpr int menuBarDepth = 3;

// The set arrives as 32-bit words, lowest bits first: bit 24 is in word 0 under mask 1 << 24, and
// bit 40 would be bit 8 of word 1. A set too short to hold the bit, even an empty one, counts as
// not having it.
bool hasState(const std::vector<std::uint32_t>& states, std::uint32_t bit)
{
    const std::size_t word = bit / 32;
    return word < states.size() && (states[word] & (1u << (bit % 32))) != 0;
}

// The order of the tests matters. A bar is a bar wherever it lies, then the place outranks the
// role name: a "menu" directly under the bar becomes a menu bar item, while the same "menu" deeper
// down becomes a menu item.
std::string_view accessibilityRole(std::string_view roleName, Place place)
{
    if (roleName == "menu bar")
        return AccessibilityRole::menuBar;
    if (place == Place::topLevel)
        return AccessibilityRole::menuBarItem;
    if (roleName == "popup menu")
        return AccessibilityRole::menu;
    if (roleName == "menu" || roleName == "menu item" || roleName == "check menu item" ||
        roleName == "radio menu item" || roleName == "tearoff menu item" || roleName == "separator")
        return AccessibilityRole::menuItem;
    return "AXUnknown";
}

} // namespace

AtspiMenus::AtspiMenus(std::shared_ptr<AtspiBus> bus) : bus_(std::move(bus)) {}

// Nothing means the call failed, while an empty list means the object answered that it has no
// children. `attribute()` reports the two differently; `menuBar()` treats them alike.
std::optional<std::vector<AtspiObject>> AtspiMenus::children(const AtspiObject& object, Duration timeout) const
{
    GVariant* reply = bus_->call(object, accessibleInterface, "GetChildren", nullptr, "(a(so))", timeout);
    if (reply == nullptr)
        return std::nullopt;
    std::vector<AtspiObject> found;
    GVariantIter* iterator = nullptr;
    g_variant_get(reply, "(a(so))", &iterator);
    const gchar* name = nullptr;
    const gchar* path = nullptr;
    // The "&" formats lend pointers into the reply, so both strings are copied into the object
    // before the reply is released.
    while (g_variant_iter_loop(iterator, "(&s&o)", &name, &path))
        found.push_back({name, path});
    g_variant_iter_free(iterator);
    g_variant_unref(reply);
    return found;
}

std::optional<std::vector<std::uint32_t>> AtspiMenus::states(const AtspiObject& object, Duration timeout) const
{
    GVariant* reply = bus_->call(object, accessibleInterface, "GetState", nullptr, "(au)", timeout);
    if (reply == nullptr)
        return std::nullopt;
    std::vector<std::uint32_t> found;
    GVariantIter* iterator = nullptr;
    g_variant_get(reply, "(au)", &iterator);
    guint32 word = 0;
    while (g_variant_iter_loop(iterator, "u", &word))
        found.push_back(word);
    g_variant_iter_free(iterator);
    g_variant_unref(reply);
    return found;
}

std::optional<std::string> AtspiMenus::roleNameOf(const AtspiObject& object, Duration timeout) const
{
    GVariant* reply = bus_->call(object, accessibleInterface, "GetRoleName", nullptr, "(s)", timeout);
    if (reply == nullptr)
        return std::nullopt;
    const gchar* name = nullptr;
    g_variant_get(reply, "(&s)", &name);
    std::string role = name != nullptr ? name : "";
    g_variant_unref(reply);
    return role;
}

// Keeps the bus's own role name on the element, not the mapped one. A failed call is not cached,
// so the next request asks again.
std::optional<std::string> AtspiMenus::roleName(X11AccessibilityElement& element, Duration timeout) const
{
    if (auto cached = element.cachedRole())
        return cached;
    auto role = roleNameOf(element.menuObject(), timeout);
    if (role)
        element.cacheRole(*role);
    return role;
}

// Searches each window breadth first, so a shallower bar is found before a deeper one. The timeout
// applies to each bus call separately, not to the search as a whole.
AccessibilityResult<AccessibilityValue> AtspiMenus::menuBar(pid_t processIdentifier, Duration timeout) const
{
    for (const auto& application : bus_->applicationsOf(processIdentifier, timeout)) {
        auto windows = children(application, timeout).value_or(std::vector<AtspiObject>{});
        // The active window's bar first.
        std::stable_partition(windows.begin(), windows.end(), [&](const AtspiObject& window) {
            // A window whose states can't be read counts as inactive: it keeps its turn after the
            // active ones rather than being dropped.
            const auto found = states(window, timeout);
            return found && hasState(*found, activeState);
        });
        for (const auto& window : windows) {
            std::deque<std::pair<AtspiObject, int>> pending{{window, 0}};
            while (!pending.empty()) {
                // Copied, not referenced, because the entry is popped before it is used.
                auto [object, depth] = pending.front();
                pending.pop_front();
                // A failed role call yields nothing, which never equals the name, so the search
                // still goes on into that object's children.
                if (roleNameOf(object, timeout) == "menu bar")
                    return AccessibilityValue(X11AccessibilityElement::makeMenu(processIdentifier, object, Place::bar));
                // With the window at depth 0, objects at depth 3 are still tested for being the
                // bar, but their children are not fetched.
                if (depth + 1 > menuBarDepth)
                    continue;
                for (auto& child : children(object, timeout).value_or(std::vector<AtspiObject>{}))
                    pending.emplace_back(std::move(child), depth + 1);
            }
        }
    }
    // Also the answer when there is no bus or the calls along the way failed.
    return AccessibilityError::noValue;
}

AccessibilityResult<AccessibilityValue> AtspiMenus::attribute(X11AccessibilityElement& element,
                                                              std::string_view attribute, Duration timeout) const
{
    const auto& object = element.menuObject();
    if (attribute == Attribute::role) {
        const auto role = roleName(element, timeout);
        if (!role)
            return AccessibilityError::cannotComplete;
        return AccessibilityValue(std::string(accessibilityRole(*role, element.menuPlace())));
    }
    if (attribute == Attribute::title) {
        // The new parameters are a floating reference that `call()` consumes even when it has no
        // connection, so they are not released here.
        GVariant* reply = bus_->call(object, "org.freedesktop.DBus.Properties", "Get",
                                     g_variant_new("(ss)", accessibleInterface, "Name"), "(v)", timeout);
        if (reply == nullptr)
            return AccessibilityError::cannotComplete;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        std::optional<std::string> title;
        // Reading a string from a variant of another type is an error in GLib, so any other type
        // ends as noValue. An empty string is still a title.
        if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            title = g_variant_get_string(value, nullptr);
        // Unpacking "v" gives a reference of its own, released separately from the reply.
        if (value != nullptr)
            g_variant_unref(value);
        g_variant_unref(reply);
        if (!title)
            return AccessibilityError::noValue;
        return AccessibilityValue(*title);
    }
    if (attribute == Attribute::enabled) {
        const auto found = states(object, timeout);
        if (!found)
            return AccessibilityError::cannotComplete;
        return AccessibilityValue(hasState(*found, enabledState) || hasState(*found, sensitiveState));
    }
    if (attribute == Attribute::children) {
        const auto found = children(object, timeout);
        if (!found)
            return AccessibilityError::cannotComplete;
        // The place given here later decides the child's role: children of the bar become
        // top-level entries, and everything below them is inside.
        const Place place = element.menuPlace() == Place::bar ? Place::topLevel : Place::inside;
        std::vector<AccessibilityElement> elements;
        for (const auto& child : *found)
            elements.push_back(X11AccessibilityElement::makeMenu(element.processIdentifier(), child, place));
        return AccessibilityValue(std::move(elements));
    }
    return AccessibilityError::attributeUnsupported;
}

AccessibilityError AtspiMenus::perform(const X11AccessibilityElement& element, std::string_view action,
                                       Duration timeout) const
{
    if (action != AccessibilityAction::press)
        return AccessibilityError::actionUnsupported;
    // Index 0 is the object's first action, whatever name it has there.
    GVariant* reply = bus_->call(element.menuObject(), "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", 0),
                                 "(b)", timeout);
    if (reply == nullptr)
        return AccessibilityError::cannotComplete;
    gboolean done = FALSE;
    g_variant_get(reply, "(b)", &done);
    g_variant_unref(reply);
    // An object that answers but declines gives the same error as one that doesn't answer.
    return done ? AccessibilityError::success : AccessibilityError::cannotComplete;
}

} // namespace platform
