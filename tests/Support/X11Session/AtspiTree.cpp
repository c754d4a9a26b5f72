// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"

#include "X11Session.h"

#include <deque>
#include <functional>
#include <set>

#include <gio/gio.h>

namespace tervalin::testing {

namespace {

// A busy application answers the bus late (a file manager drawing its
// "Loading…" took seconds per answer on a loaded machine): each call waits
// for what a machine several times slower needs, and only an application
// that never answers costs it.
constexpr auto callLimit = std::chrono::seconds(20);
// Serves both as the interface whose methods are called and, in name(), as the interface argument
// of a property read: the role and state come from methods, the name from a property.
constexpr const char* accessible = "org.a11y.atspi.Accessible";
// A tree deeper than this is a cycle.
constexpr std::size_t objectLimit = 20000;

} // namespace

// The bus connection is the only state a tree keeps. No object, name or position is cached, so
// each method asks the client again, and two calls in a row can give different answers while the
// interface changes.
AtspiTree::AtspiTree(const std::string& sessionBusAddress)
    : bus_(std::make_shared<platform::AtspiBus>(sessionBusAddress))
{
}

std::vector<platform::AtspiObject> AtspiTree::everyObject(pid_t process)
{
    return objectsBelow(bus_->applicationsOf(process, callLimit));
}

// The direct children in the order the client lists them. A failed call gives an empty list, so a
// caller can't tell an object that has gone from one without children; a walk just goes on with
// its other branches.
std::vector<platform::AtspiObject> AtspiTree::children(const platform::AtspiObject& object)
{
    std::vector<platform::AtspiObject> found;
    GVariant* reply = bus_->call(object, accessible, "GetChildren", nullptr, "(a(so))", callLimit);
    if (reply == nullptr)
        return found;
    GVariantIter* children = nullptr;
    g_variant_get(reply, "(a(so))", &children);
    const gchar* busName = nullptr;
    const gchar* path = nullptr;
    // The & in the format borrows both strings from the reply instead of allocating them, so there
    // is nothing to free per turn, and the reply must be held until the loop is done.
    while (g_variant_iter_loop(children, "(&s&o)", &busName, &path))
        found.push_back({busName, path});
    g_variant_iter_free(children);
    g_variant_unref(reply);
    return found;
}

std::vector<platform::AtspiObject> AtspiTree::objectsBelow(std::vector<platform::AtspiObject> roots,
                                                           const std::string& leafRole)
{
    std::vector<platform::AtspiObject> found;
    // A matcher that never accepts makes visitBelow run through the whole tree, and its empty
    // result is dropped. The roots are collected too, not only what lies below them.
    visitBelow(std::move(roots), leafRole, [&](const platform::AtspiObject& object) {
        found.push_back(object);
        return false;
    });
    return found;
}

// Every object is a round trip into the client's busy main thread, a few
// per object: a search stops at its match rather than walking the whole
// tree first, so that a starved machine still finds a part within the
// caller's patience.
std::optional<platform::AtspiObject> AtspiTree::visitBelow(
    std::vector<platform::AtspiObject> roots, const std::string& leafRole,
    const std::function<bool(const platform::AtspiObject&)>& matches)
{
    // Taking from the front and adding children at the back gives the breadth-first order: with
    // roots A and B, both are tested before any child of A. The first match is therefore one
    // nearest to the roots.
    std::deque<platform::AtspiObject> pending(roots.begin(), roots.end());
    std::set<std::pair<std::string, std::string>> seen;
    // The limit counts distinct objects, not depth. Reaching it ends the search with no match, the
    // same result as a tree searched to its end.
    while (!pending.empty() && seen.size() < objectLimit) {
        platform::AtspiObject object = std::move(pending.front());
        pending.pop_front();
        // An object path is unique only within one connection, so the bus name belongs to the key.
        // An object reached a second time is neither tested nor expanded again, which is what ends
        // a cycle.
        if (!seen.insert({object.busName, object.path}).second)
            continue;
        if (matches(object))
            return object;
        // This comes after the match, so an object of the leaf role can itself be found and only
        // its children are left out. With no leaf role the test is skipped, and with it a round
        // trip per object.
        if (!leafRole.empty() && roleName(object) == leafRole)
            continue;
        for (auto& child : children(object))
            pending.push_back(std::move(child));
    }
    return std::nullopt;
}

std::optional<std::string> AtspiTree::roleName(const platform::AtspiObject& object)
{
    GVariant* reply = bus_->call(object, accessible, "GetRoleName", nullptr, "(s)", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    const gchar* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
    // The text points into the reply, so it is copied before the reply is released.
    std::string result(text);
    g_variant_unref(reply);
    return result;
}

std::optional<std::string> AtspiTree::name(const platform::AtspiObject& object)
{
    GVariant* reply = bus_->call(object, "org.freedesktop.DBus.Properties", "Get",
                                 g_variant_new("(ss)", accessible, "Name"), "(v)", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    std::optional<std::string> result;
    // The property arrives wrapped in a variant that could hold any type; anything but a string
    // counts as no name. An empty string is still a name, distinct from nothing.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        result = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(reply);
    return result;
}

std::optional<platform::AtspiObject> AtspiTree::find(pid_t process, const std::string& role, const std::string& wanted)
{
    return visitBelow(bus_->applicationsOf(process, callLimit), {}, [&](const platform::AtspiObject& object) {
        // The role is compared first, so the name costs a round trip only for objects of the right
        // role. A name that can't be read equals no wanted name, not even an empty one.
        return roleName(object) == role && name(object) == wanted;
    });
}

std::optional<platform::AtspiObject> AtspiTree::waitFor(pid_t process, const std::string& role,
                                                        const std::string& wanted, std::chrono::milliseconds limit)
{
    std::optional<platform::AtspiObject> found;
    // Each try is a fresh search from the process's applications and overwrites the last result,
    // so an object that appeared between tries is found and a failed last try leaves nothing.
    eventually([&] { return (found = find(process, role, wanted)).has_value(); }, limit);
    return found;
}

std::optional<platform::AtspiObject> AtspiTree::waitForShown(pid_t process, const std::string& role,
                                                             const std::string& wanted, std::chrono::milliseconds limit)
{
    std::optional<platform::AtspiObject> found;
    eventually(
        [&] {
            // Being on screen is part of the match rather than a check on what find() returns:
            // find() stops at the first object of that role and name, and a hidden one there would
            // keep the shown one from being reached.
            found = visitBelow(bus_->applicationsOf(process, callLimit), {}, [&](const platform::AtspiObject& object) {
                return roleName(object) == role && name(object) == wanted && isOnScreen(object);
            });
            return found.has_value();
        },
        limit);
    return found;
}

bool AtspiTree::waitForWindow(pid_t process, const std::string& title, std::chrono::milliseconds limit)
{
    return eventually([&] { return window(process, title).has_value(); }, limit);
}

std::optional<platform::AtspiObject> AtspiTree::window(pid_t process, const std::string& title)
{
    // A window is a child of its application's root (a "frame", or for a
    // widget window of no role of its own a "filler"): only the top of the
    // tree is read.
    for (const auto& application : bus_->applicationsOf(process, callLimit)) {
        for (const auto& window : children(application)) {
            if (name(window) == title)
                return window;
        }
    }
    return std::nullopt;
}

std::vector<std::string> AtspiTree::names(pid_t process, const std::string& role)
{
    std::vector<std::string> result;
    for (const auto& object : everyObject(process)) {
        if (roleName(object) == role)
            result.push_back(name(object).value_or(""));
    }
    return result;
}

std::string AtspiTree::describe(pid_t process)
{
    std::string result;
    std::set<std::pair<std::string, std::string>> seen;
    std::size_t count = 0;
    // This walk goes depth first, unlike visitBelow, so that each object's line is followed by
    // those of its children. It is a std::function because the lambda has to call itself by name.
    const std::function<void(const platform::AtspiObject&, std::size_t)> visit =
        [&](const platform::AtspiObject& object, std::size_t depth) {
            // An object already seen is refused before the count goes up, so only distinct objects
            // use up the limit. One with several parents is printed once, under the parent that
            // reached it first.
            if (!seen.insert({object.busName, object.path}).second || ++count > objectLimit)
                return;
            // Two spaces per level: a button at depth 2 gives "    push button: OK", with "
            // (hidden)" at the end when it is not on screen. A role that can't be read shows as
            // "?".
            result += std::string(2 * depth, ' ') + roleName(object).value_or("?") + ": " + name(object).value_or("") +
                      (isOnScreen(object) ? "" : " (hidden)") + "\n";
            for (const auto& child : children(object))
                visit(child, depth + 1);
        };
    for (const auto& application : bus_->applicationsOf(process, callLimit))
        visit(application, 0);
    // The result is empty only when the process has no application on the bus, since any root adds
    // a line. The bus's connections are then listed instead.
    return result.empty() ? busListing(process) : result;
}

std::string AtspiTree::focusedParts(pid_t process)
{
    constexpr unsigned focused = 12;
    std::string result;
    for (const auto& part : everyObject(process)) {
        // Comparing with true also passes over parts whose state can't be read, not just those
        // without the focus.
        if (hasState(part, focused) != true)
            continue;
        const auto place = screenExtents(part);
        result += (result.empty() ? "" : ", ") + roleName(part).value_or("?") + " \"" + name(part).value_or("")
                  + "\" (" + part.busName + " " + part.path + ")";
        // A part that gives no rectangle is still listed, without its place.
        if (place)
            result += " at " + std::to_string(place->x) + "," + std::to_string(place->y) + " "
                      + std::to_string(place->width) + " x " + std::to_string(place->height);
    }
    return result;
}

std::vector<AtspiPart> AtspiTree::parts(pid_t process, const std::string& role, const std::string& wanted)
{
    constexpr unsigned focused = 12;
    std::vector<AtspiPart> found;
    for (const auto& object : everyObject(process)) {
        // The search does not stop at a match, so twins in other views are all returned. The two
        // flags come from separate state requests and can differ by a moment if the interface is
        // changing.
        if (roleName(object) == role && name(object) == wanted)
            found.push_back({object, isOnScreen(object), hasState(object, focused) == true});
    }
    return found;
}

// Why a process shows nothing: each connection on the bus and its process.
std::string AtspiTree::busListing(pid_t process)
{
    const platform::AtspiObject busDaemon{"org.freedesktop.DBus", "/org/freedesktop/DBus"};
    GVariant* names = bus_->call(busDaemon, "org.freedesktop.DBus", "ListNames", nullptr, "(as)", callLimit);
    if (names == nullptr)
        return "(the accessibility bus did not list its connections)\n";
    std::string result = "(process " + std::to_string(process) + " shows nothing; the accessibility bus holds";
    GVariantIter* iterator = nullptr;
    g_variant_get(names, "(as)", &iterator);
    const gchar* name = nullptr;
    // The bus lists unique names and well-known names alike, so one process can appear several
    // times.
    while (g_variant_iter_loop(iterator, "&s", &name)) {
        result += std::string(" ") + name;
        GVariant* reply = bus_->call(busDaemon, "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                     g_variant_new("(s)", name), "(u)", callLimit);
        // A connection can leave the bus between the listing and this question. Its name then
        // stands without a process number, and the list goes on.
        if (reply == nullptr)
            continue;
        guint32 pid = 0;
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
        result += " (" + std::to_string(pid) + ")";
    }
    g_variant_iter_free(iterator);
    g_variant_unref(names);
    return result + ")\n";
}

// A state that can't be read counts as not on screen, so a vanished object never passes for a
// shown one.
bool AtspiTree::isOnScreen(const platform::AtspiObject& object)
{
    GVariant* reply = bus_->call(object, accessible, "GetState", nullptr, "(au)", callLimit);
    if (reply == nullptr)
        return false;
    GVariantIter* words = nullptr;
    g_variant_get(reply, "(au)", &words);
    // Both bits looked at lie below 32, so the first word of the set is enough. An empty set
    // leaves it at zero, which means not on screen.
    guint32 first = 0;
    g_variant_iter_next(words, "u", &first);
    g_variant_iter_free(words);
    g_variant_unref(reply);
    // Bits 25 and 30 of the state set: showing and visible. GTK 3 and Qt
    // mark what is mapped as showing; GTK 4 marks only its windows showing
    // and everything it has not hidden as visible, so a closed popover is
    // not visible there.
    constexpr guint32 showing = 1u << 25;
    constexpr guint32 visible = 1u << 30;
    // Either bit is enough, as toolkits differ in which one they set.
    return (first & (showing | visible)) != 0;
}

std::optional<bool> AtspiTree::hasState(const platform::AtspiObject& object, unsigned state)
{
    GVariant* reply = bus_->call(object, accessible, "GetState", nullptr, "(au)", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    GVariantIter* words = nullptr;
    g_variant_get(reply, "(au)", &words);
    guint32 word = 0;
    bool found = false;
    for (unsigned index = 0; g_variant_iter_next(words, "u", &word); ++index) {
        // The set is a row of 32-bit words: state 12 is bit 12 of word 0, state 33 would be bit 1
        // of word 1. If the row ends before the word is reached, the answer is false; nothing is
        // returned only when the call fails.
        if (index == state / 32) {
            found = (word & (1u << (state % 32))) != 0;
            break;
        }
    }
    g_variant_iter_free(words);
    g_variant_unref(reply);
    return found;
}

std::optional<AtspiValue> AtspiTree::value(const platform::AtspiObject& object)
{
    AtspiValue found;
    // Each property is read in a call of its own and stored through its pointer into `found`. One
    // that fails or is not a double gives up the whole value, so a caller never gets a range
    // partly filled with the default zeros.
    for (auto [property, into] : {std::pair{"CurrentValue", &found.current}, std::pair{"MinimumValue", &found.minimum},
                                  std::pair{"MaximumValue", &found.maximum}}) {
        GVariant* reply = bus_->call(object, "org.freedesktop.DBus.Properties", "Get",
                                     g_variant_new("(ss)", "org.a11y.atspi.Value", property), "(v)", callLimit);
        if (reply == nullptr)
            return std::nullopt;
        GVariant* number = nullptr;
        g_variant_get(reply, "(v)", &number);
        const bool isDouble = g_variant_is_of_type(number, G_VARIANT_TYPE_DOUBLE);
        if (isDouble)
            *into = g_variant_get_double(number);
        // Both references are released before the type is judged, so the early return leaks
        // neither.
        g_variant_unref(number);
        g_variant_unref(reply);
        if (!isDouble)
            return std::nullopt;
    }
    return found;
}

std::optional<platform::AtspiObject> AtspiTree::shownAt(pid_t process, const std::string& role, int x, int y)
{
    return visitBelow(bus_->applicationsOf(process, callLimit), {}, [&](const platform::AtspiObject& object) {
        if (roleName(object) != role || !isOnScreen(object))
            return false;
        const auto place = screenExtents(object);
        // The left and top edges belong to the rectangle, the right and bottom ones do not: at x
        // 100 and width 50 it holds 100 to 149, so two parts side by side never both hold a point.
        // If parts of the same role are nested, the outer one is met first and wins.
        return place && x >= place->x && x < place->x + place->width && y >= place->y && y < place->y + place->height;
    });
}

std::optional<platform::AtspiObject> AtspiTree::showingMenu(pid_t process)
{
    // A menu bar's closed menus are visible, though not showing: its
    // menus are not looked at.
    return visitBelow(bus_->applicationsOf(process, callLimit), "menu bar", [&](const platform::AtspiObject& object) {
        // The search for items comes last because it walks everything below the menu, while the
        // role and state take one call each.
        return roleName(object) == "menu" && isOnScreen(object) && !namesUnder(object, "menu item").empty();
    });
}

std::vector<std::string> AtspiTree::namesUnder(const platform::AtspiObject& root, const std::string& role)
{
    std::vector<std::string> result;
    // The walk starts with the root itself, so its own name is included when it has the role.
    for (const auto& object : objectsBelow({root})) {
        if (roleName(object) == role)
            result.push_back(name(object).value_or(""));
    }
    return result;
}

std::optional<platform::AtspiObject> AtspiTree::findUnder(const platform::AtspiObject& root, const std::string& role,
                                                          const std::string& wanted)
{
    // Unlike namesUnder this stops at the first match. The root is tested too and can be the
    // result.
    return visitBelow({root}, {}, [&](const platform::AtspiObject& object) {
        return roleName(object) == role && name(object) == wanted;
    });
}

std::optional<X11Rect> AtspiTree::windowExtents(const platform::AtspiObject& object)
{
    // Coordinate type 1: relative to the toplevel window.
    return extents(object, 1);
}

std::optional<X11Rect> AtspiTree::screenExtents(const platform::AtspiObject& object)
{
    // Coordinate type 0: the screen's.
    return extents(object, 0);
}

std::optional<X11Rect> AtspiTree::settledScreenExtents(const platform::AtspiObject& object,
                                                       std::chrono::milliseconds limit)
{
    std::optional<X11Rect> last;
    int still = 0;
    eventually(
        [&] {
            const auto now = screenExtents(object);
            // Counts how often a reading equals the one before it. The first has nothing to equal,
            // so readings A, A, A, A count 0, 1, 2, 3 and the fourth settles it. A move, a failed
            // reading or a width of zero starts again from 0.
            still = now && now->width > 0 && now == last ? still + 1 : 0;
            last = now;
            return still >= 3;
        },
        limit);
    // When the time runs out the last reading is withheld, as it may be of something still moving.
    return still >= 3 ? last : std::nullopt;
}

// Both public variants come here and differ only in the coordinate type. The reply is one
// structure of four integers inside the tuple of results, hence the doubled brackets in the
// format.
std::optional<X11Rect> AtspiTree::extents(const platform::AtspiObject& object, unsigned coordinateType)
{
    GVariant* reply = bus_->call(object, "org.a11y.atspi.Component", "GetExtents",
                                 g_variant_new("(u)", coordinateType), "((iiii))", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    X11Rect rect{};
    g_variant_get(reply, "((iiii))", &rect.x, &rect.y, &rect.width, &rect.height);
    g_variant_unref(reply);
    return rect;
}

bool AtspiTree::grabFocus(const platform::AtspiObject& object)
{
    GVariant* reply = bus_->call(object, "org.a11y.atspi.Component", "GrabFocus", nullptr, "(b)", callLimit);
    if (reply == nullptr)
        return false;
    // GLib writes a gboolean, which is as wide as an int; a C++ bool here would be overrun.
    gboolean done = FALSE;
    g_variant_get(reply, "(b)", &done);
    g_variant_unref(reply);
    return done != FALSE;
}

// False stands both for an action the client refused and for a call without a reply. In the second
// case the client may still have carried it out, so a repeat can act twice.
bool AtspiTree::doAction(const platform::AtspiObject& object, int index)
{
    GVariant* reply = bus_->call(object, "org.a11y.atspi.Action", "DoAction", g_variant_new("(i)", index), "(b)",
                                 callLimit);
    if (reply == nullptr)
        return false;
    gboolean done = FALSE;
    g_variant_get(reply, "(b)", &done);
    g_variant_unref(reply);
    return done != FALSE;
}

} // namespace tervalin::testing
