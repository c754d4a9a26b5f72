#include "AtspiTree.h"

#include "X11Session.h"

#include <deque>
#include <set>

#include <gio/gio.h>

namespace tervalin::testing {

namespace {

constexpr auto callLimit = std::chrono::seconds(5);
constexpr const char* accessible = "org.a11y.atspi.Accessible";
// A tree deeper than this is a cycle.
constexpr std::size_t objectLimit = 20000;

} // namespace

AtspiTree::AtspiTree(const std::string& sessionBusAddress)
    : bus_(std::make_shared<platform::AtspiBus>(sessionBusAddress))
{
}

std::vector<platform::AtspiObject> AtspiTree::everyObject(pid_t process)
{
    std::vector<platform::AtspiObject> found;
    std::deque<platform::AtspiObject> pending;
    for (auto& root : bus_->applicationsOf(process, callLimit))
        pending.push_back(std::move(root));
    std::set<std::pair<std::string, std::string>> seen;
    while (!pending.empty() && found.size() < objectLimit) {
        platform::AtspiObject object = std::move(pending.front());
        pending.pop_front();
        if (!seen.insert({object.busName, object.path}).second)
            continue;
        GVariant* reply = bus_->call(object, accessible, "GetChildren", nullptr, "(a(so))", callLimit);
        found.push_back(object);
        if (reply == nullptr)
            continue;
        GVariantIter* children = nullptr;
        g_variant_get(reply, "(a(so))", &children);
        const gchar* busName = nullptr;
        const gchar* path = nullptr;
        while (g_variant_iter_loop(children, "(&s&o)", &busName, &path))
            pending.push_back({busName, path});
        g_variant_iter_free(children);
        g_variant_unref(reply);
    }
    return found;
}

std::optional<std::string> AtspiTree::roleName(const platform::AtspiObject& object)
{
    GVariant* reply = bus_->call(object, accessible, "GetRoleName", nullptr, "(s)", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    const gchar* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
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
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        result = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(reply);
    return result;
}

std::optional<platform::AtspiObject> AtspiTree::find(pid_t process, const std::string& role, const std::string& wanted)
{
    for (const auto& object : everyObject(process)) {
        if (roleName(object) == role && name(object) == wanted)
            return object;
    }
    return std::nullopt;
}

std::optional<platform::AtspiObject> AtspiTree::waitFor(pid_t process, const std::string& role,
                                                        const std::string& wanted, std::chrono::milliseconds limit)
{
    std::optional<platform::AtspiObject> found;
    eventually([&] { return (found = find(process, role, wanted)).has_value(); }, limit);
    return found;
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

std::optional<X11Rect> AtspiTree::windowExtents(const platform::AtspiObject& object)
{
    // Coordinate type 1: relative to the toplevel window.
    GVariant* reply = bus_->call(object, "org.a11y.atspi.Component", "GetExtents", g_variant_new("(u)", 1u),
                                 "((iiii))", callLimit);
    if (reply == nullptr)
        return std::nullopt;
    X11Rect rect{};
    g_variant_get(reply, "((iiii))", &rect.x, &rect.y, &rect.width, &rect.height);
    g_variant_unref(reply);
    return rect;
}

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
