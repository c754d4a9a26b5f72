// SPDX-License-Identifier: GPL-3.0-or-later
// What the clipboard history relies on of a keeper of secrets, held to the
// scripted keeper and to GNOME Keyring on a private session bus alike.
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Secrets/linux/LibsecretStore.h"
#include "Platform/Secrets/sim/SimSecretStore.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/SecretService/PrivateSecretService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace platform {
namespace {

using tervalin::testing::PrivateSecretService;

// One keeper for the whole test program: libsecret and GLib keep one
// session bus per process.
class Keeper {
public:
    virtual ~Keeper() = default;
    virtual SecretStore& store() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual std::size_t itemCount(const SecretName& name) = 0;
};

class SimKeeper final : public Keeper {
public:
    explicit SimKeeper(VirtualScheduler& scheduler) : store_(scheduler.mainQueue()) {}
    SecretStore& store() override { return store_; }
    void lock() override { store_.lock(); }
    void unlock() override { store_.unlock(); }
    std::size_t itemCount(const SecretName& name) override { return store_.secret(name) ? 1 : 0; }

private:
    SimSecretStore store_;
};

class GnomeKeyringKeeper final : public Keeper {
public:
    GnomeKeyringKeeper(VirtualScheduler& scheduler, const std::string& busAddress, const std::filesystem::path& folder)
        : service_(busAddress, folder), store_(scheduler, LibsecretStore::Options{})
    {
    }
    SecretStore& store() override { return store_; }
    void lock() override { service_.lockDefaultCollection(); }
    void unlock() override { service_.unlockDefaultCollection(); }
    std::size_t itemCount(const SecretName& name) override
    {
        return service_.itemCount({{"service", name.service}, {"account", name.account}});
    }
    PrivateSecretService& service() { return service_; }

private:
    PrivateSecretService service_;
    LibsecretStore store_;
};

enum class Backend { sim, gnomeKeyring };

// The scheduler and the bus outlive every test of the program.
struct World {
    VirtualScheduler scheduler;
    std::unique_ptr<testing::PrivateSessionBus> bus;
    std::filesystem::path folder;
    std::unique_ptr<SimKeeper> sim;
    std::unique_ptr<GnomeKeyringKeeper> gnome;

    ~World()
    {
        gnome.reset();
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    static World& shared()
    {
        static World world;
        return world;
    }

    Keeper& keeper(Backend backend)
    {
        if (backend == Backend::sim) {
            if (!sim)
                sim = std::make_unique<SimKeeper>(scheduler);
            return *sim;
        }
        if (!gnome) {
            bus = std::make_unique<testing::PrivateSessionBus>();
            if (bus->address().empty())
                throw std::runtime_error("no private session bus");
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
            char pattern[] = "/tmp/tervalin-secrets-XXXXXX";
            folder = ::mkdtemp(pattern);
            gnome = std::make_unique<GnomeKeyringKeeper>(scheduler, bus->address(), folder);
        }
        return *gnome;
    }
};

class SecretStoreContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::gnomeKeyring) {
            if (auto reason = PrivateSecretService::skipReason())
                GTEST_SKIP() << *reason;
        }
        keeper = &World::shared().keeper(GetParam());
        keeper->unlock();
        settle();
    }

    // Runs main-queue work until `done` holds; the real keeper answers from
    // its own thread.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            world().scheduler.runUntilIdle();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Lets every notice the keeper sent before now (an earlier test's
    // unlocks) reach the main queue and go, so that none is taken for one of
    // this test's. A lookup's calls reach the keeper after it sent those
    // notices, and the keeper answers them after the notices, on the one
    // path that brings both; the store's thread hands each notice it has
    // heard to the main queue before it starts a later lookup, whose answer
    // then comes after them.
    void settle()
    {
        const SecretName unused{"com.caldremon.tervalin.test", "settling"};
        find(unused);
        find(unused);
    }

    SecretLookup find(const SecretName& name)
    {
        std::optional<SecretLookup> answer;
        keeper->store().find(name, [&](SecretLookup lookup) { answer = std::move(lookup); });
        EXPECT_FALSE(answer) << "answered within the call";
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(SecretLookup{});
    }
    SecretStoreStatus store(const SecretName& name, std::string_view secret)
    {
        std::optional<SecretStoreStatus> answer;
        keeper->store().store(name, SecretBytes(secret), "test item", [&](SecretStoreStatus status) { answer = status; });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(SecretStoreStatus::refused);
    }

    static World& world() { return World::shared(); }
    // A name of each test's own, so that tests do not see one another's items.
    static SecretName name()
    {
        return {"com.caldremon.tervalin.test", ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    }

    Keeper* keeper = nullptr;
};

TEST_P(SecretStoreContract, FindsNothingThenWhatWasStoredAndStoringAgainReplacesIt)
{
    const std::string binary("\x00\x01\xfe\xff key bytes", 14);
    EXPECT_EQ(find(name()).status, SecretLookupStatus::notFound);
    EXPECT_EQ(store(name(), binary), SecretStoreStatus::stored);
    const SecretLookup found = find(name());
    EXPECT_EQ(found.status, SecretLookupStatus::found);
    EXPECT_EQ(found.secret.view(), binary);

    EXPECT_EQ(store(name(), "second"), SecretStoreStatus::stored);
    EXPECT_EQ(find(name()).secret.view(), "second");
    EXPECT_EQ(keeper->itemCount(name()), 1u);
}

TEST_P(SecretStoreContract, ALockedKeeperWhoseUnlockIsRefusedAnswersLockedAndStoresNothing)
{
    ASSERT_EQ(store(name(), "kept"), SecretStoreStatus::stored);
    const SecretName missing{name().service, name().account + "-missing"};
    keeper->lock();
    // Here nobody answers the unlock prompt with a password.
    EXPECT_EQ(find(name()).status, SecretLookupStatus::locked);
    EXPECT_EQ(find(missing).status, SecretLookupStatus::locked);
    EXPECT_EQ(store(missing, "second key"), SecretStoreStatus::locked);
    keeper->unlock();
    EXPECT_EQ(keeper->itemCount(missing), 0u);
    EXPECT_EQ(find(name()).secret.view(), "kept");
}

TEST_P(SecretStoreContract, UnlockingIsHeardUntilTheSubscriptionEnds)
{
    int heard = 0;
    Subscription watch = keeper->store().observeUnlocked([&] { ++heard; });
    keeper->lock();
    keeper->unlock();
    EXPECT_TRUE(pumpUntil([&] { return heard >= 1; }));
    watch.cancel();
    const int before = heard;
    // A second subscriber hears the next unlock: the first would have heard
    // it by then.
    int later = 0;
    Subscription second = keeper->store().observeUnlocked([&] { ++later; });
    keeper->lock();
    keeper->unlock();
    EXPECT_TRUE(pumpUntil([&] { return later >= 1; }));
    EXPECT_EQ(heard, before);
}

INSTANTIATE_TEST_SUITE_P(Keepers, SecretStoreContract, ::testing::Values(Backend::sim, Backend::gnomeKeyring),
                         [](const auto& instance) { return instance.param == Backend::sim ? "Sim" : "GnomeKeyring"; });

TEST(LibsecretStoreTest, AServiceThatDoesNotAnswerInTimeCountsAsLocked)
{
    if (auto reason = PrivateSecretService::skipReason())
        GTEST_SKIP() << *reason;
    World& world = World::shared();
    auto& keeper = static_cast<GnomeKeyringKeeper&>(world.keeper(Backend::gnomeKeyring));
    LibsecretStore slow(world.scheduler, LibsecretStore::Options{seconds(5)});
    keeper.service().pause();
    std::optional<SecretLookup> answer;
    slow.find({"com.caldremon.tervalin.test", "hung"}, [&](SecretLookup lookup) { answer = std::move(lookup); });
    world.scheduler.runUntilIdle();
    EXPECT_FALSE(answer);
    world.scheduler.advance(seconds(5));
    keeper.service().resume();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, SecretLookupStatus::locked);
}

} // namespace
} // namespace platform
