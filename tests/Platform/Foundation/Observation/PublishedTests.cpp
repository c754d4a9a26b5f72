#include "Platform/Foundation/Observation/Published.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PublishedTest, ObserversHearTheNewValueWhileGetStillReturnsTheOldOne)
{
    Published<std::string> title("old");
    std::vector<std::string> heard;
    auto first = title.subscribe([&](const std::string& next) { heard.push_back("first " + title.get() + "->" + next); });
    auto second = title.subscribe([&](const std::string& next) { heard.push_back("second " + title.get() + "->" + next); });

    title.set("new");

    EXPECT_THAT(heard, ElementsAre("first old->new", "second old->new"));
    EXPECT_EQ(title.get(), "new");
}

TEST(PublishedTest, EverySetNotifiesAlsoWhenTheValueIsEqual)
{
    Published<int> count(1);
    int notified = 0;
    auto observer = count.subscribe([&](const int&) { ++notified; });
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

    EXPECT_THAT(calls, ElementsAre("a", "c", "c"));
}

TEST_F(PublishedDeliveryTest, ObserverAddedMidDeliveryHearsOnlyLaterChanges)
{
    a = value.subscribe([&](const int& next) {
        calls.push_back("a" + std::to_string(next));
        if (!b.isActive())
            b = value.subscribe([&](const int& later) { calls.push_back("b" + std::to_string(later)); });
    });

    value.set(1);
    value.set(2);

    EXPECT_THAT(calls, ElementsAre("a1", "a2", "b2"));
}

TEST(PublishedLifetimeTest, SubscriptionMayOutliveThePublished)
{
    Subscription observer;
    {
        Published<int> value;
        observer = value.subscribe([](const int&) {});
    }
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
