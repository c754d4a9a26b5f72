// SPDX-License-Identifier: GPL-3.0-or-later
// A keeper of secrets that hides the items of a locked collection from
// searches, as KeePassXC does for a locked database: the key is kept in a
// collection other than the default one, and that collection is locked.
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Secrets/linux/LibsecretStore.h"
#include "tests/Support/FakeBusService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// The paths tie the pieces together: they name the objects exported on the bus, they are handed
// out by replies and properties, and property() tells the two collections apart by them. The login
// path is the unlocked default collection, the work path the locked one.
constexpr const char* servicePath = "/org/freedesktop/secrets";
constexpr const char* loginPath = "/org/freedesktop/secrets/collection/login";
constexpr const char* workPath = "/org/freedesktop/secrets/collection/work";

// The out arguments fix the tuple that each reply in answer() has to build: two object arrays for
// SearchItems, hence "(aoao)", and an array and one path for Unlock, hence "(aoo)". A change here
// needs the same change there.
const char* serviceInterface = "<node><interface name='org.freedesktop.Secret.Service'>"
                               "<method name='OpenSession'><arg type='s' direction='in'/><arg type='v' direction='in'/>"
                               "<arg type='v' direction='out'/><arg type='o' direction='out'/></method>"
                               "<method name='SearchItems'><arg type='a{ss}' direction='in'/>"
                               "<arg type='ao' direction='out'/><arg type='ao' direction='out'/></method>"
                               "<method name='Unlock'><arg type='ao' direction='in'/><arg type='ao' direction='out'/>"
                               "<arg type='o' direction='out'/></method>"
                               "<method name='ReadAlias'><arg type='s' direction='in'/><arg type='o' direction='out'/>"
                               "</method>"
                               "<property name='Collections' type='ao' access='read'/>"
                               "</interface></node>";

const char* collectionInterface = "<node><interface name='org.freedesktop.Secret.Collection'>"
                                  "<property name='Items' type='ao' access='read'/>"
                                  "<property name='Label' type='s' access='read'/>"
                                  "<property name='Locked' type='b' access='read'/>"
                                  "<property name='Created' type='t' access='read'/>"
                                  "<property name='Modified' type='t' access='read'/>"
                                  "</interface></node>";

const char* sessionInterface = "<node><interface name='org.freedesktop.Secret.Session'>"
                               "<method name='Close'/></interface></node>";

// Calls are told apart by method name alone, which works because no two of the interfaces above
// share one. Each branch returns at once, since an invocation may be answered only once.
void answer(const testing::FakeBusService::Call& call)
{
    if (call.method == "OpenSession") {
        const gchar* algorithm = nullptr;
        g_variant_get_child(call.parameters, 0, "&s", &algorithm);
        // libsecret asks for an encrypted session first and falls back to a plain one when told
        // NotSupported, so the name of this error matters: it is what brings the second
        // OpenSession, which succeeds.
        if (std::strcmp(algorithm, "plain") != 0)
            return g_dbus_method_invocation_return_dbus_error(call.invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                              "plain sessions only");
        return g_dbus_method_invocation_return_value(
            call.invocation, g_variant_new("(vo)", g_variant_new_string(""), "/org/freedesktop/secrets/session/1"));
    }
    // Nothing of the locked collection is shown.
    if (call.method == "SearchItems")
        return g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(aoao)", nullptr, nullptr));
    // Nobody is here to type the collection's password.
    if (call.method == "Unlock")
        return g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(aoo)", nullptr, "/"));
    // Whatever alias is asked for, the answer is the unlocked collection, so a look at the default
    // collection alone would find nothing locked.
    if (call.method == "ReadAlias")
        return g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(o)", loginPath));
    // Close ends up here; a null value sends an empty reply.
    g_dbus_method_invocation_return_value(call.invocation, nullptr);
}

GVariant* property(const std::string& path, const std::string& name)
{
    if (path == servicePath && name == "Collections") {
        const char* collections[] = {loginPath, workPath, nullptr};
        return g_variant_new_objv(collections, -1);
    }
    // Both collections claim to be empty, the locked one too, so the list gives no hint that
    // something is hidden.
    if (name == "Items")
        return g_variant_new_objv(nullptr, 0);
    if (name == "Label")
        return g_variant_new_string(path == workPath ? "Work" : "Login");
    // True for work and false for login: this tells a client that an empty search may not be the
    // whole truth.
    if (name == "Locked")
        return g_variant_new_boolean(path == workPath);
    if (name == "Created" || name == "Modified")
        return g_variant_new_uint64(0);
    return nullptr;
}

TEST(LibsecretStoreTest, ASecretInALockedCollectionHiddenFromSearchesIsNeverTakenForMissing)
{
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // Started once the address is in the environment and before the store exists, so that the
    // store's first call already finds an owner of the name on this bus.
    testing::FakeBusService keeper(bus.address(), {"org.freedesktop.secrets"},
                                   {{servicePath, serviceInterface},
                                    {loginPath, collectionInterface},
                                    {workPath, collectionInterface},
                                    {"/org/freedesktop/secrets/session/1", sessionInterface}},
                                   answer, property);
    ASSERT_TRUE(keeper.started());
    VirtualScheduler scheduler;
    LibsecretStore secrets(scheduler, {});

    std::optional<SecretLookup> lookup;
    secrets.find({"com.caldremon.tervalin.clipboard-history", "aes-key"},
                 [&](SecretLookup answer) { lookup = std::move(answer); });
    // The deadline is in real time, since the answer crosses a real bus. The test never advances
    // the scheduler's virtual clock, so a time limit kept on that clock is not what makes the
    // answer locked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!lookup && std::chrono::steady_clock::now() < deadline) {
        scheduler.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(lookup);
    // "Not found" would make a second key and set the history aside.
    EXPECT_EQ(lookup->status, SecretLookupStatus::locked);
}

} // namespace
} // namespace platform
