// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/ReplyDeadline.h"

#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vantrel::core {
namespace {

using namespace std::chrono_literals;
using platform::seconds;

// Checks that a ReplyDeadline holds one outstanding request, named by a token, and that either its
// reply or its expiry settles it, but not both. Times are passed in by the caller, so most tests
// simply state them; begin takes the current time and the timeout, and accept and expire take the
// token and the time of the call. The parameterised tests place the two calls around the limit,
// first directly and then as callbacks on a virtual main queue. Once settled, the token is spent
// and begin hands out a new one.
TEST(ReplyDeadlineTest, BeginsOneRequestAtATime)
{
    ReplyDeadline deadline;
    EXPECT_FALSE(deadline.token());

    auto token = deadline.begin(seconds(10), seconds(1.25));
    ASSERT_TRUE(token);
    EXPECT_TRUE(platform::isCanonicalUuid(*token));
    EXPECT_EQ(deadline.token(), token);

    // At 10.5 s the first request, due at 11.25 s, is still open, so begin returns nothing and
    // leaves the earlier token valid.
    EXPECT_FALSE(deadline.begin(seconds(10.5), seconds(1.25)));
    EXPECT_EQ(deadline.token(), token);

    ASSERT_TRUE(deadline.accept(*token, seconds(10.5)));
    auto next = deadline.begin(seconds(11), seconds(1.25));
    ASSERT_TRUE(next);
    EXPECT_NE(*next, *token);
}

// Where a reply or the limit lands relative to the deadline d = 10 s + 1.25 s,
// and which of the two then wins.
struct Outcome {
    const char* name;
    platform::Duration replyAt;
    platform::Duration expiryAt;
    bool firstIsReply; // which of the two calls comes first
    bool accepted;
    bool expired;
};

class ReplyDeadlineOutcomeTest : public ::testing::TestWithParam<Outcome> {};

TEST_P(ReplyDeadlineOutcomeTest, ExactlyOneOfAcceptAndExpireSucceeds)
{
    const Outcome& outcome = GetParam();
    ReplyDeadline deadline;
    const std::string token = *deadline.begin(seconds(10), seconds(1.25));

    bool accepted = false;
    bool expired = false;
    // The order matters because the first call that succeeds spends the token and the other must
    // then fail, whatever its time.
    if (outcome.firstIsReply) {
        accepted = deadline.accept(token, outcome.replyAt);
        expired = deadline.expire(token, outcome.expiryAt);
    } else {
        expired = deadline.expire(token, outcome.expiryAt);
        accepted = deadline.accept(token, outcome.replyAt);
    }
    EXPECT_EQ(accepted, outcome.accepted);
    EXPECT_EQ(expired, outcome.expired);
    // Holds for every row, since each one ends with the request settled by one side or the other.
    EXPECT_FALSE(deadline.token());
}

const platform::Duration limit = seconds(11.25);

// The limit itself still belongs to the reply: accept at 11.25 s succeeds, and at 11.251 s it
// fails and leaves the token for expire. In the last row expire comes at 11 s, is refused as too
// early, and the request stays open for the reply.
INSTANTIATE_TEST_SUITE_P(
    Times, ReplyDeadlineOutcomeTest,
    ::testing::Values(Outcome{"ReplyInTime", seconds(10.2), limit, true, true, false},
                      Outcome{"ReplyExactlyAtTheLimit", limit, limit, true, true, false},
                      Outcome{"ReplyOneMillisecondLate", limit + 1ms, limit + 1ms, true, false, true},
                      Outcome{"LimitBeforeLateReply", limit + 2s, limit, false, false, true},
                      Outcome{"EarlyExpiryRefusedThenReply", seconds(11), seconds(11), false, true, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReplyDeadlineTest, IgnoresTokensOtherThanTheOutstandingOne)
{
    ReplyDeadline deadline;
    const std::string token = *deadline.begin(seconds(0), seconds(2));
    const std::string stranger = platform::makeUuid();

    // Both times would suit the real token, 1 s being before the limit of 2 s and 3 s after it, so
    // only the wrong token can cause the refusals.
    EXPECT_FALSE(deadline.accept(stranger, seconds(1)));
    EXPECT_FALSE(deadline.expire(stranger, seconds(3)));
    EXPECT_EQ(deadline.token(), token);

    ASSERT_TRUE(deadline.expire(token, seconds(2)));
    // The time would have been early enough, but the expiry has already spent the token.
    EXPECT_FALSE(deadline.accept(token, seconds(1)));
    EXPECT_FALSE(deadline.expire(token, seconds(3)));
}

// The way the application uses it: the request and its expiry are scheduled
// on the main queue, and the reply comes back on it some time later.
class ReplyDeadlineInVirtualTimeTest : public ::testing::TestWithParam<double> {};

TEST_P(ReplyDeadlineInVirtualTimeTest, TheReplyWinsOnlyBeforeTheScheduledExpiry)
{
    const double replyDelay = GetParam();
    // Starts the clock at 500 s, so the limit is 501.25 s and a mix-up of delays with absolute
    // times would show.
    platform::VirtualScheduler scheduler(seconds(500));
    auto main = scheduler.mainQueue();
    ReplyDeadline deadline;
    const auto timeout = seconds(1.25);
    bool accepted = false;
    bool expired = false;

    const std::string token = *deadline.begin(scheduler.uptime(), timeout);
    main->asyncAfter(timeout, [&] { expired = deadline.expire(token, scheduler.uptime()); });
    main->asyncAfter(seconds(replyDelay), [&] { accepted = deadline.accept(token, scheduler.uptime()); });
    // Goes past the longest reply delay of 4 s, so both callbacks, which refer to locals of this
    // test, have run before the results are read.
    scheduler.advance(seconds(5));

    EXPECT_EQ(accepted, replyDelay < 1.25);
    EXPECT_EQ(expired, replyDelay >= 1.25);
}

INSTANTIATE_TEST_SUITE_P(ReplyDelays, ReplyDeadlineInVirtualTimeTest, ::testing::Values(0.0, 1.0, 1.249, 1.3, 4.0));

} // namespace
} // namespace vantrel::core
