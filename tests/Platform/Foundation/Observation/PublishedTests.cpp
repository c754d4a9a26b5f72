// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Observation/Published.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks an observable value whose set stores first and then tells its observers in the order they
// subscribed. Observers get the new value, or the old and the new through subscribeToChanges, and
// hear changes while their Subscription is held. The harder cases are those in which an observer
// acts on the value while being told of a change: it may write, subscribe, cancel or even destroy
// the Published. The remaining tests cover equal values, lifetimes and a value without observers.
TEST(PublishedTest, ObserversHearOfAValueAlreadyStoredAndMayCompareItWithTheOldOne)
{
    Published<std::string> title("old");
    std::vector<std::string> heard;
    auto first = title.subscribe([&](const std::string& next) { heard.push_back("first " + title.get() + " " + next); });
    auto second = title.subscribeToChanges(
        [&](const std::string& before, const std::string& next) { heard.push_back("second " + before + "->" + next); });

    title.set("new");

    EXPECT_THAT(heard, ElementsAre("first new new", "second old->new"));
    EXPECT_EQ(title.get(), "new");
}

// The settings' way of writing: read the whole value, change one field, set
// it back. An observer doing so while it is told of a change must neither be
// overwritten by the change it heard of nor be told out of order.
TEST(PublishedTest, AWriteMadeByAnObserverIsKeptAndToldAfterTheChangeItHeardOf)
{
    struct Settings {
        int mode = 0;
        bool chord = false;
    };
    Published<Settings> settings;
    std::vector<std::string> heard;
    auto writer = settings.subscribe([&](const Settings& next) {
        // The writer hears of its own write too; testing chord keeps it from writing again without
        // end.
        if (next.mode == 1 && !settings.get().chord) {
            Settings changed = settings.get();
            changed.chord = true;
            settings.set(changed);
        }
    });
    auto listener = settings.subscribe(
        [&](const Settings& next) { heard.push_back(std::to_string(next.mode) + (next.chord ? "+" : "-")); });

    settings.set(Settings{1, false});

    EXPECT_EQ(settings.get().mode, 1);
    EXPECT_TRUE(settings.get().chord);
    // The writer sets chord before the listener has heard of the first change. The listener still
    // gets "1-" and then "1+", so a nested set must wait for the current round to finish; telling
    // at once would put "1+" first.
    EXPECT_THAT(heard, ElementsAre("1-", "1+"));
}

TEST(PublishedTest, AnObserverMayDestroyThePublishedItHearsFrom)
{
    auto value = std::make_unique<Published<int>>(0);
    std::vector<int> heard;
    auto destroyer = value->subscribe([&](const int& next) {
        heard.push_back(next);
        // Destroys the Published while its set is still on the call stack, so set must not touch
        // the object once this observer returns.
        value.reset();
    });
    value->set(1);
    EXPECT_THAT(heard, ElementsAre(1));
    EXPECT_EQ(value, nullptr);
}

TEST(PublishedTest, EverySetNotifiesAlsoWhenTheValueIsEqual)
{
    Published<int> count(1);
    int notified = 0;
    auto observer = count.subscribe([&](const int&) { ++notified; });
    // The value is already 1, and the observer is told all the same: set does not compare.
    count.set(1);
    count.set(2);
    EXPECT_EQ(notified, 2);
}

TEST(PublishedTest, ReleasedSubscriptionStopsDelivery)
{
    Published<int> value;
    std::vector<int> heard;
    std::optional<Subscription> observer = value.subscribe([&](const int& next) { heard.push_back(next); });
    value.set(1);
    observer.reset();
    value.set(2);
    EXPECT_THAT(heard, ElementsAre(1));
}

class PublishedDeliveryTest : public ::testing::Test {
protected:
    Published<int> value{0};
    std::vector<std::string> calls;
    // Kept in the fixture so that a handler can reach subscriptions assigned after it. Members are
    // destroyed in reverse order, so these go before the value they observe.
    Subscription a, b, c;
};

TEST_F(PublishedDeliveryTest, ObserverCancellingItselfAndALaterOneMidDeliveryIsSafe)
{
    a = value.subscribe([&](const int&) {
        calls.push_back("a");
        a.cancel();
        b = Subscription(); // releases b, destroying its registration
    });
    b = value.subscribe([&](const int&) { calls.push_back("b"); });
    c = value.subscribe([&](const int&) { calls.push_back("c"); });

    value.set(1);
    value.set(2);

    // In the first round "a" drops out and takes "b" with it before its turn, yet "c" is still
    // reached; the second round has only "c".
    EXPECT_THAT(calls, ElementsAre("a", "c", "c"));
}

TEST_F(PublishedDeliveryTest, ObserverAddedMidDeliveryHearsOnlyLaterChanges)
{
    a = value.subscribe([&](const int& next) {
        calls.push_back("a" + std::to_string(next));
        // Subscribes once only; without the check the second change would replace the
        // registration.
        if (!b.isActive())
            b = value.subscribe([&](const int& later) { calls.push_back("b" + std::to_string(later)); });
    });

    value.set(1);
    value.set(2);

    // The new observer misses 1, the change during which it was added, and first hears 2.
    EXPECT_THAT(calls, ElementsAre("a1", "a2", "b2"));
}

TEST(PublishedLifetimeTest, SubscriptionMayOutliveThePublished)
{
    Subscription observer;
    {
        Published<int> value;
        observer = value.subscribe([](const int&) {});
    }
    // Destroying the Published does not end the subscription, which counts as active until
    // cancelled; cancel must then work without the Published.
    EXPECT_TRUE(observer.isActive());
    observer.cancel();
    EXPECT_FALSE(observer.isActive());
}

TEST(PublishedLifetimeTest, WithoutObserversSetJustStores)
{
    Published<std::vector<int>> list;
    EXPECT_THAT(list.get(), IsEmpty());
    list.set({1, 2});
    EXPECT_THAT(list.get(), ElementsAre(1, 2));
}

} // namespace
} // namespace platform
