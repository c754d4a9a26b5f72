// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/linux/XfconfKeyBindings.h"
#include "tests/Support/FakeBusService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <variant>

namespace platform {
namespace {

// Xfce's settings service on the test's bus, as much of it as shortcuts
// use: string and boolean properties by channel, read, written, reset
// (removed: these have no system default here) and listed by base.
class FakeXfconf {
public:
    using Properties = std::map<std::string, std::variant<std::string, bool>>;

    // The interface declares four methods, which is why the last branch of `called` can take any
    // name it has not matched as `GetAllProperties`. The XML has to agree with the argument
    // positions `called` reads: channel first, property or base second, and for `SetProperty` the
    // boxed value third.
    FakeXfconf(const std::string& address, Properties shortcuts)
        : properties_(std::move(shortcuts)),
          service_(address, {"org.xfce.Xfconf"},
                   {{"/org/xfce/Xfconf",
                     "<node><interface name='org.xfce.Xfconf'>"
                   "<method name='GetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                   "<arg type='v' direction='out'/></method>"
                   "<method name='SetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                   "<arg type='v' direction='in'/></method>"
                   "<method name='ResetProperty'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                   "<arg type='b' direction='in'/></method>"
                   "<method name='GetAllProperties'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                   "<arg type='a{sv}' direction='out'/></method>"
                     "</interface></node>"}},
                   [this](const testing::FakeBusService::Call& call) {
                       // The handler keeps a pointer to this object, so the fake has to stay where
                       // it was built for as long as the service runs.
                       called(call.method, call.parameters, call.invocation);
                   })
    {
    }

    bool started() const { return service_.started(); }
    // Hands out a copy taken under the lock, so a test can look through it while the service's
    // thread goes on changing the map.
    Properties shortcuts() const
    {
        std::lock_guard lock(mutex_);
        return properties_;
    }

private:
    static constexpr const char* channel = "xfce4-keyboard-shortcuts";

    // The variant comes back with a floating reference, which `g_variant_new` or the builder it is
    // passed to takes over. Callers therefore don't unref it.
    static GVariant* variantOf(const std::variant<std::string, bool>& value)
    {
        if (const auto* text = std::get_if<std::string>(&value))
            return g_variant_new_string(text->c_str());
        return g_variant_new_boolean(std::get<bool>(value));
    }

    // Answers one call from the map. Each path replies to the invocation exactly once, since a
    // caller left without an answer would wait until its call timed out.
    void called(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        const gchar* channelName = nullptr;
        const gchar* property = nullptr;
        // With "&s" the pointers lead into `parameters` itself: they are not freed here and hold
        // only while `parameters` lives.
        g_variant_get_child(parameters, 0, "&s", &channelName);
        g_variant_get_child(parameters, 1, "&s", &property);
        // Held until the reply has been handed over, so a test that calls `shortcuts()` sees the
        // map either before a change or after it.
        std::lock_guard lock(mutex_);
        // Decides reads and listings: for another channel a property is not found and a listing is
        // empty. Writes and resets go to the one map whichever channel they name.
        const bool ours = std::string_view(channelName) == channel;
        if (method == "GetProperty") {
            const auto found = ours ? properties_.find(property) : properties_.end();
            if (found == properties_.end()) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.xfce.Xfconf.Error.PropertyNotFound",
                                                           "Property does not exist");
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", variantOf(found->second)));
        } else if (method == "SetProperty") {
            // The value arrives boxed as a "v", so it takes two steps to reach it. Both return a
            // reference of their own, released below once the value has been copied into the map.
            GVariant* boxed = g_variant_get_child_value(parameters, 2);
            GVariant* value = g_variant_get_variant(boxed);
            // What is not a string is read as a boolean, the only other type the map holds.
            // Comparing with FALSE turns GLib's integer into a real `bool`, as the variant needs.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                properties_[property] = std::string(g_variant_get_string(value, nullptr));
            else
                properties_[property] = g_variant_get_boolean(value) != FALSE;
            g_variant_unref(value);
            g_variant_unref(boxed);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (method == "ResetProperty") {
            // Removes the exact name only and does not read the third argument. Resetting a name
            // that is not there changes nothing and still succeeds.
            properties_.erase(property);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            GVariantBuilder all;
            // The type is given up front so that a listing without matches is still a valid, empty
            // dictionary.
            g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
            for (const auto& [name, value] : properties_) {
                // The added slash keeps the match to whole path parts: base `/xfwm4/custom` lists
                // `/xfwm4/custom/<Alt>Tab`, but neither itself nor a name such as
                // `/xfwm4/customized/x`.
                if (ours && name.starts_with(std::string(property) + "/"))
                    g_variant_builder_add(&all, "{sv}", name.c_str(), variantOf(value));
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &all));
        }
    }

    // Guards `properties_` between the test's thread and the service's; mutable so that the const
    // `shortcuts()` can lock it.
    mutable std::mutex mutex_;
    Properties properties_;
    // Last: its thread calls the members above until it is gone.
    testing::FakeBusService service_;
};

// Part of Xfce's own shortcuts as a session keeps them once set up.
FakeXfconf::Properties xfceShortcuts()
{
    // Beside the shortcuts to be found stand near misses: a default of the same chord, the
    // keypad's left arrow, and Super chords on other keys. The tests compare whole results, so an
    // entry added here on a chord they ask about changes what they must expect.
    return {
        {"/xfwm4/custom/override", true},
        {"/xfwm4/custom/<Alt>Tab", std::string("cycle_windows_key")},
        {"/xfwm4/custom/<Alt><Shift>Tab", std::string("cycle_reverse_windows_key")},
        {"/xfwm4/custom/<Super>Tab", std::string("switch_window_key")},
        {"/xfwm4/custom/<Alt>F4", std::string("close_window_key")},
        {"/xfwm4/custom/<Super>KP_Left", std::string("tile_left_key")},
        {"/xfwm4/default/<Alt>Tab", std::string("cycle_windows_key")},
        {"/commands/custom/override", true},
        {"/commands/custom/Super_L", std::string("xfce4-popup-whiskermenu")},
        {"/commands/custom/<Super>e", std::string("thunar")},
    };
}

class XfconfKeyBindingsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running without a bus.
    void SetUp() override { ASSERT_FALSE(bus_.address().empty()) << "no private D-Bus daemon"; }

    // Made anew for each test, and outlives the fake and the settings, which are locals of the
    // test's body.
    testing::PrivateSessionBus bus_;
};

// The chord is part of the property's name, so a shortcut can't lose it and keep the rest: the
// value without the chords is `nullopt`, the property gone. The comparison minds the order,
// Alt+Shift+Tab first, as '<' sorts before 'T'.
TEST_F(XfconfKeyBindingsTest, FindsXfwmsCustomShortcutsOnTheChordsAndNothingElse)
{
    FakeXfconf xfconf(bus_.address(), xfceShortcuts());
    ASSERT_TRUE(xfconf.started());
    XfconfKeyBindings settings({bus_.address()});
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_TRUE(found.ok()) << found.error().message;
    // Not the defaults xfwm4 does not follow, not a command's shortcut of
    // another chord, not the keypad's arrows.
    EXPECT_EQ(found.value(),
              (std::vector<WindowManagerKeySetting>{
                  {"xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt><Shift>Tab", "cycle_reverse_windows_key",
                   std::nullopt, testing::chordsOf({{48, InputEventFlags::alternate | InputEventFlags::shift}})},
                  {"xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab", "cycle_windows_key", std::nullopt,
                   testing::chordsOf({{48, InputEventFlags::alternate}})},
              }));
}

// The Whisker menu opens on Super pressed alone, which the launcher takes.
TEST_F(XfconfKeyBindingsTest, FindsTheCommandOnTheSuperKeyAlone)
{
    FakeXfconf xfconf(bus_.address(), xfceShortcuts());
    ASSERT_TRUE(xfconf.started());
    XfconfKeyBindings settings({bus_.address()});
    KeyChordSet superAlone;
    // Both key codes are asked about, but only `Super_L` is bound, so the setting found lists 55
    // and not 54.
    superAlone.add(55, 0);
    superAlone.add(54, 0);
    const auto found = settings.settingsBinding(superAlone);
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{
                                 {"xfconf:xfce4-keyboard-shortcuts/commands/custom/Super_L",
                                  "xfce4-popup-whiskermenu", std::nullopt, testing::chordsOf({{55, 0}})}}));

    // The place goes back into `setValue` just as the search gave it, which shows that it is
    // enough to clear the shortcut and to restore it.
    const std::string place = found.value().front().place;
    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    EXPECT_FALSE(xfconf.shortcuts().contains("/commands/custom/Super_L"));
    ASSERT_TRUE(settings.setValue(place, "xfce4-popup-whiskermenu").ok());
    EXPECT_EQ(std::get<std::string>(xfconf.shortcuts().at("/commands/custom/Super_L")), "xfce4-popup-whiskermenu");
}

TEST_F(XfconfKeyBindingsTest, ASetAsideShortcutIsClearedAndPutBackWithItsAction)
{
    FakeXfconf xfconf(bus_.address(), xfceShortcuts());
    ASSERT_TRUE(xfconf.started());
    XfconfKeyBindings settings({bus_.address()});
    const std::string place = "xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab";

    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    EXPECT_FALSE(xfconf.shortcuts().contains("/xfwm4/custom/<Alt>Tab"));
    // The outer `value()` succeeds and holds `nullopt`: a cleared shortcut reads as absent, not as
    // an error.
    EXPECT_EQ(settings.value(place).value(), std::nullopt);

    ASSERT_TRUE(settings.setValue(place, "cycle_windows_key").ok());
    EXPECT_EQ(std::get<std::string>(xfconf.shortcuts().at("/xfwm4/custom/<Alt>Tab")), "cycle_windows_key");
    EXPECT_EQ(settings.value(place).value(), "cycle_windows_key");
}

TEST_F(XfconfKeyBindingsTest, ShortcutsNotYetSetUpOrAnAbsentServiceAreNotAvailable)
{
    // Made before any service is on the bus and kept while one comes and goes, so each answer has
    // to reflect the bus at the time of the call.
    XfconfKeyBindings settings({bus_.address()});
    {
        auto shortcuts = xfceShortcuts();
        // Only xfwm4's flag goes; its shortcuts and the commands' flag stay. The search must still
        // report `notAvailable` rather than the Alt+Tab entries it could list.
        shortcuts.erase("/xfwm4/custom/override");
        FakeXfconf xfconf(bus_.address(), shortcuts);
        ASSERT_TRUE(xfconf.started());
        const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.error().kind, SystemSettingError::Kind::notAvailable);
    }
    // Nobody serves xfconf on this bus.
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().kind, SystemSettingError::Kind::notAvailable);
    // A write has to report failure too, or a caller would take the shortcut for restored.
    EXPECT_FALSE(settings.setValue("xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab", "cycle_windows_key").ok());
}

} // namespace
} // namespace platform
