#include "SettingPrinting.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/linux/XfconfKeyBindings.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Xfce's settings service on the test's bus, as much of it as shortcuts
// use: string and boolean properties by channel, read, written, reset
// (removed: these have no system default here) and listed by base.
class FakeXfconf {
public:
    using Properties = std::map<std::string, std::variant<std::string, bool>>;

    FakeXfconf(const std::string& address, Properties shortcuts) : properties_(std::move(shortcuts))
    {
        std::promise<bool> ready;
        thread_ = std::thread([this, address, &ready] { run(address, ready); });
        started_ = ready.get_future().get();
    }
    ~FakeXfconf()
    {
        if (loop_ != nullptr)
            g_main_loop_quit(loop_);
        thread_.join();
    }

    bool started() const { return started_; }
    Properties shortcuts() const
    {
        std::lock_guard lock(mutex_);
        return properties_;
    }

private:
    static constexpr const char* channel = "xfce4-keyboard-shortcuts";

    void run(const std::string& address, std::promise<bool>& ready)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GDBusConnection* connection =
            g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.xfce.Xfconf'>"
            "<method name='GetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='v' direction='out'/></method>"
            "<method name='SetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='v' direction='in'/></method>"
            "<method name='ResetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='b' direction='in'/></method>"
            "<method name='GetAllProperties'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='a{sv}' direction='out'/></method>"
            "</interface></node>",
            nullptr);
        bool ok = connection != nullptr;
        if (ok) {
            static const GDBusInterfaceVTable vtable{&FakeXfconf::methodCalled, nullptr, nullptr, {}};
            ok = g_dbus_connection_register_object(connection, "/org/xfce/Xfconf", node->interfaces[0], &vtable, this,
                                                   nullptr, nullptr) != 0;
            GVariant* owned = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.xfce.Xfconf", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            ok = ok && owned != nullptr;
            if (owned != nullptr)
                g_variant_unref(owned);
        }
        loop_ = g_main_loop_new(context, FALSE);
        ready.set_value(ok);
        g_main_loop_run(loop_);
        g_main_loop_unref(loop_);
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static GVariant* variantOf(const std::variant<std::string, bool>& value)
    {
        if (const auto* text = std::get_if<std::string>(&value))
            return g_variant_new_string(text->c_str());
        return g_variant_new_boolean(std::get<bool>(value));
    }

    static void methodCalled(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer userdata)
    {
        auto* self = static_cast<FakeXfconf*>(userdata);
        const gchar* channelName = nullptr;
        const gchar* property = nullptr;
        g_variant_get_child(parameters, 0, "&s", &channelName);
        g_variant_get_child(parameters, 1, "&s", &property);
        std::lock_guard lock(self->mutex_);
        const bool ours = std::string_view(channelName) == channel;
        const std::string method_(method);
        if (method_ == "GetProperty") {
            const auto found = ours ? self->properties_.find(property) : self->properties_.end();
            if (found == self->properties_.end()) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.xfce.Xfconf.Error.PropertyNotFound",
                                                           "Property does not exist");
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", variantOf(found->second)));
        } else if (method_ == "SetProperty") {
            GVariant* boxed = g_variant_get_child_value(parameters, 2);
            GVariant* value = g_variant_get_variant(boxed);
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                self->properties_[property] = std::string(g_variant_get_string(value, nullptr));
            else
                self->properties_[property] = g_variant_get_boolean(value) != FALSE;
            g_variant_unref(value);
            g_variant_unref(boxed);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (method_ == "ResetProperty") {
            self->properties_.erase(property);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            GVariantBuilder all;
            g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
            for (const auto& [name, value] : self->properties_) {
                if (ours && name.starts_with(std::string(property) + "/"))
                    g_variant_builder_add(&all, "{sv}", name.c_str(), variantOf(value));
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &all));
        }
    }

    std::thread thread_;
    GMainLoop* loop_ = nullptr;
    bool started_ = false;
    mutable std::mutex mutex_;
    Properties properties_;
};

// Part of Xfce's own shortcuts as a session keeps them once set up.
FakeXfconf::Properties xfceShortcuts()
{
    return {
        {"/xfwm4/custom/override", true},
        {"/xfwm4/custom/<Alt>Tab", std::string("cycle_windows_key")},
        {"/xfwm4/custom/<Alt><Shift>Tab", std::string("cycle_reverse_windows_key")},
        {"/xfwm4/custom/<Super>Tab", std::string("switch_window_key")},
        {"/xfwm4/custom/<Alt>F4", std::string("close_window_key")},
        {"/xfwm4/custom/<Super>KP_Left", std::string("tile_left_key")},
        {"/xfwm4/default/<Alt>Tab", std::string("cycle_windows_key")},
        {"/commands/custom/<Super>Left", std::string("xfce4-popup-whiskermenu")},
    };
}

KeyChordSet switcherAndSnapKeys()
{
    KeyChordSet chords;
    chords.add(48, InputEventFlags::alternate);
    chords.add(48, InputEventFlags::alternate | InputEventFlags::shift);
    for (std::uint16_t arrow : {123, 124, 125, 126})
        chords.add(arrow, InputEventFlags::command);
    return chords;
}

class XfconfKeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus_.address().empty()) << "no private D-Bus daemon"; }

    testing::PrivateSessionBus bus_;
};

TEST_F(XfconfKeyBindingsTest, FindsXfwmsCustomShortcutsOnTheChordsAndNothingElse)
{
    FakeXfconf xfconf(bus_.address(), xfceShortcuts());
    ASSERT_TRUE(xfconf.started());
    XfconfKeyBindings settings({bus_.address()});
    const auto found = settings.settingsBinding(switcherAndSnapKeys());
    ASSERT_TRUE(found.ok()) << found.error().message;
    // Not the defaults xfwm4 does not follow, not a command's shortcut, not
    // the keypad's arrows.
    EXPECT_EQ(found.value(),
              (std::vector<WindowManagerKeySetting>{
                  {"xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt><Shift>Tab", "cycle_reverse_windows_key",
                   std::nullopt},
                  {"xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab", "cycle_windows_key", std::nullopt},
              }));
}

TEST_F(XfconfKeyBindingsTest, ASetAsideShortcutIsClearedAndPutBackWithItsAction)
{
    FakeXfconf xfconf(bus_.address(), xfceShortcuts());
    ASSERT_TRUE(xfconf.started());
    XfconfKeyBindings settings({bus_.address()});
    const std::string place = "xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab";

    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    EXPECT_FALSE(xfconf.shortcuts().contains("/xfwm4/custom/<Alt>Tab"));
    EXPECT_EQ(settings.value(place).value(), std::nullopt);

    ASSERT_TRUE(settings.setValue(place, "cycle_windows_key").ok());
    EXPECT_EQ(std::get<std::string>(xfconf.shortcuts().at("/xfwm4/custom/<Alt>Tab")), "cycle_windows_key");
    EXPECT_EQ(settings.value(place).value(), "cycle_windows_key");
}

TEST_F(XfconfKeyBindingsTest, ShortcutsNotYetSetUpOrAnAbsentServiceAreNotAvailable)
{
    XfconfKeyBindings settings({bus_.address()});
    {
        auto shortcuts = xfceShortcuts();
        shortcuts.erase("/xfwm4/custom/override");
        FakeXfconf xfconf(bus_.address(), shortcuts);
        ASSERT_TRUE(xfconf.started());
        const auto found = settings.settingsBinding(switcherAndSnapKeys());
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.error().kind, SystemSettingError::Kind::notAvailable);
    }
    // Nobody serves xfconf on this bus.
    const auto found = settings.settingsBinding(switcherAndSnapKeys());
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().kind, SystemSettingError::Kind::notAvailable);
    EXPECT_FALSE(settings.setValue("xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab", "cycle_windows_key").ok());
}

} // namespace
} // namespace platform
