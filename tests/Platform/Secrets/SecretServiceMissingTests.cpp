// SPDX-License-Identifier: GPL-3.0-or-later
// A session bus on which no keeper of secrets runs.
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Secrets/linux/LibsecretStore.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace platform {
namespace {

TEST(LibsecretStoreTest, WithoutASecretServiceOnTheBusEveryCallAnswersUnavailable)
{
    // Declared first so that it is destroyed last, after the store that talks over it.
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    VirtualScheduler scheduler;
    LibsecretStore secrets(scheduler, {});

    std::optional<SecretLookup> lookup;
    std::optional<SecretStoreStatus> stored;
    // Both calls are made before the queue is run, so neither waits for the other's answer, and
    // both must come back without a keeper.
    secrets.find({"com.caldremon.tervalin.test", "a"}, [&](SecretLookup answer) { lookup = std::move(answer); });
    secrets.store({"com.caldremon.tervalin.test", "a"}, SecretBytes(std::string_view("k")), "test",
                  [&](SecretStoreStatus status) { stored = status; });
    // Real time bounds the wait, as the bus does not follow the virtual clock; the loop ends once
    // both have answered, or after 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!lookup || !stored) && std::chrono::steady_clock::now() < deadline) {
        scheduler.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A call that was never answered fails here, before its empty optional would be read.
    ASSERT_TRUE(lookup);
    ASSERT_TRUE(stored);
    EXPECT_EQ(lookup->status, SecretLookupStatus::unavailable);
    EXPECT_EQ(*stored, SecretStoreStatus::unavailable);
}

} // namespace
} // namespace platform
