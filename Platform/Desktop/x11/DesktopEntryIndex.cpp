// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/DesktopEntryIndex.h"

#include <algorithm>
#include <cctype>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform {

namespace {

// Builds a list of installed applications from GIO and finds the entry that belongs to a window.
// The scan copies what it needs out of the GIO objects and sorts the entries by id; lookups then
// walk that list from the start, so the lowest id wins among equal matches. Lookup results are
// pointers into the list, valid only while the index lives and is not assigned anew.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The strict size comparison leaves room for the dot. For org.gnome.Nautilus (18 characters) and
// nautilus (8), the character at 18 - 8 - 1 = 9 is the dot, and the rest matches ignoring case.
bool endsWithComponent(std::string_view id, std::string_view name)
{
    return id.size() > name.size() && id[id.size() - name.size() - 1] == '.' &&
        equalIgnoringCase(id.substr(id.size() - name.size()), name);
}

// Null and empty both become nothing. The characters are copied, so the source may be freed
// afterwards.
std::optional<std::string> text(const char* value)
{
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

DesktopEntryIndex DesktopEntryIndex::scan()
{
    std::vector<DesktopEntry> entries;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item != nullptr; item = item->next) {
        auto* info = G_APP_INFO(item->data);
        if (!G_IS_DESKTOP_APP_INFO(info))
            continue;
        auto id = text(g_app_info_get_id(info));
        if (!id)
            continue;
        constexpr std::string_view suffix = ".desktop";
        // xterm.desktop shrinks from 13 to 5 characters, xterm. An id that is only the suffix is
        // left whole, so the result is never empty.
        if (id->size() > suffix.size() && id->ends_with(suffix))
            id->resize(id->size() - suffix.size());
        DesktopEntry entry;
        entry.id = std::move(*id);
        // Falls back to entry.id, so it must come after the id has been moved into the entry.
        entry.name = text(g_app_info_get_name(info)).value_or(entry.id);
        entry.startupWMClass = text(g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info)));
        // The icon belongs to info and is not released here, but its string form is a new
        // allocation that must be freed. That string may be null, which both text and g_free
        // accept.
        if (GIcon* icon = g_app_info_get_icon(info)) {
            gchar* iconText = g_icon_to_string(icon);
            entry.icon = text(iconText);
            g_free(iconText);
        }
        entries.push_back(std::move(entry));
    }
    // Releases the list and the reference held on each item; the entries own copies by now.
    g_list_free_full(all, g_object_unref);
    std::sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) { return a.id < b.id; });
    return DesktopEntryIndex(std::move(entries));
}

const DesktopEntry* DesktopEntryIndex::byId(std::string_view id) const
{
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const DesktopEntry& entry) { return entry.id == id; });
    return found != entries_.end() ? &*found : nullptr;
}

const DesktopEntry* DesktopEntryIndex::match(std::string_view instanceName, std::string_view className,
                                             const std::optional<std::string>& gtkApplicationId) const
{
    if (gtkApplicationId) {
        if (const auto* entry = byId(*gtkApplicationId))
            return entry;
    }
    auto first = [&](auto&& predicate) -> const DesktopEntry* {
        auto found = std::find_if(entries_.begin(), entries_.end(), predicate);
        return found != entries_.end() ? &*found : nullptr;
    };
    // Each rule tries the class and then the instance name before the next rule starts, so an
    // instance name equal to a StartupWMClass beats a class name equal to an id.
    const std::string_view names[] = {className, instanceName};
    for (auto name : names) {
        if (name.empty())
            continue;
        if (const auto* entry = first([&](const DesktopEntry& e) { return e.startupWMClass == name; }))
            return entry;
    }
    for (auto name : names) {
        if (name.empty())
            continue;
        if (const auto* entry = first([&](const DesktopEntry& e) { return equalIgnoringCase(e.id, name); }))
            return entry;
    }
    for (auto name : names) {
        // An empty name would otherwise match an id that ends in a dot.
        if (name.empty())
            continue;
        if (const auto* entry = first([&](const DesktopEntry& e) { return endsWithComponent(e.id, name); }))
            return entry;
    }
    return nullptr;
}

} // namespace platform
