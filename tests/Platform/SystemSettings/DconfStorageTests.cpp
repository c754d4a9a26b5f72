// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/linux/GioSystemSettings.h"
#include "tests/Support/ChildDaemon.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>

namespace platform {
namespace {

const std::filesystem::path schemas = TERVALIN_TEST_SCHEMAS;

// The desktop's storage as a session has it: dconf, its values written
// through its service on the session bus. When the service is gone (with the
// bus at logout), GSettings drops the write without telling: the change must
// not count as made.
TEST(DconfStorageTest, AWriteTheStorageDroppedIsRefusedAndTheValueStaysAsItWas)
{
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    char pattern[] = "/tmp/tervalin-dconf-XXXXXX";
    const std::filesystem::path home = ::mkdtemp(pattern);
    // GIO picks its storage and its bus once per process: this program
    // holds this one test.
    ::setenv("GSETTINGS_BACKEND", "dconf", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);

    pid_t service = -1;
    std::vector<std::string> arguments{DCONF_SERVICE};
    auto argv = testing::spawnVector(arguments);
    ASSERT_EQ(::posix_spawn(&service, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    GDBusConnection* watcher =
        g_dbus_connection_new_for_address_sync(bus.address().c_str(),
                                               static_cast<GDBusConnectionFlags>(
                                                   G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                                   | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    ASSERT_NE(watcher, nullptr);
    const bool serviceReady = testing::readyWhileRunning(service, "dconf's name", std::chrono::seconds(20), [watcher] {
        GVariant* reply = g_dbus_connection_call_sync(watcher, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", "ca.desrt.dconf"), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply != nullptr) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        return owned != FALSE;
    });
    g_object_unref(watcher);
    ASSERT_TRUE(serviceReady);

    {
        GioSystemSettings settings({.schemaDirectory = schemas / "full"});
        ASSERT_TRUE(settings.setDarkAppearance(true).ok()) << "written while the service runs";
        EXPECT_TRUE(settings.darkAppearance().value());

        // The storage's connection to the bus is the process's own, which
        // ends the process when the bus goes; the test's bus goes at its end.
        GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(session, nullptr);
        g_dbus_connection_set_exit_on_close(session, FALSE);
        g_object_unref(session);

        testing::endChild(service);
        const auto outcome = settings.setDarkAppearance(false);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().kind, SystemSettingError::Kind::refused);
        EXPECT_EQ(outcome.error().message,
                  "Dark appearance cannot be changed: the desktop's settings storage did not keep the value.");
        EXPECT_TRUE(settings.darkAppearance().value()) << "as it was";
        const auto removed = settings.removeDockRevealDelay();
        EXPECT_TRUE(removed.ok()) << "nothing to remove is no change to lose";
        EXPECT_FALSE(settings.setDockRevealDelay(1000).ok());
    }
    std::filesystem::remove_all(home);
}

} // namespace
} // namespace platform
