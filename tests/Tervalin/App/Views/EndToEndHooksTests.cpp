// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/EndToEndHooks.h"

#include "Tervalin/App/Views/DisplayLossEnding.h"

#include "Platform/Foundation/TestHold/TestHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tervalin::app {
namespace {

constexpr const char* lostDisplayEndHold = "TERVALIN_TEST_HOLD_LOST_DISPLAY_END";

// The variable as a case sets it, and as it was again once the case is over.
class HoldVariable {
public:
    HoldVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* before = std::getenv(name))
            before_ = before;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~HoldVariable()
    {
        if (before_)
            ::setenv(name_, before_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    HoldVariable(const HoldVariable&) = delete;
    HoldVariable& operator=(const HoldVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

struct LimitCase {
    const char* name;
    std::optional<std::string> value;
    bool asked;
};

class LostDisplayEndLimitTest : public ::testing::TestWithParam<LimitCase> {};

// A hook changes nothing unless it is asked for: the lost display's ending
// keeps its own limit unless the hold names a file, and the hold itself,
// which ignores an empty name, holds nothing then either.
TEST_P(LostDisplayEndLimitTest, TheLimitLeavesRoomForTheHoldOnlyWhenTheHoldIsAskedFor)
{
    const HoldVariable variable(lostDisplayEndHold, GetParam().value);
    EXPECT_EQ(lostDisplayEndLimit(), GetParam().asked ? DisplayLossEnding::defaultLimit + platform::testHoldLimit
                                                      : DisplayLossEnding::defaultLimit);
    EXPECT_EQ(platform::testHoldFile(lostDisplayEndHold).has_value(), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Variables, LostDisplayEndLimitTest,
                         ::testing::Values(LimitCase{"Unset", std::nullopt, false}, LimitCase{"Empty", "", false},
                                           LimitCase{"NamingAFile", "/tmp/the-end-goes-on", true}),
                         [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tervalin::app
