// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/OSVersionGuard.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

using Status = VantrelOSVersionStatus;

// Tests how an operating system version is sorted into too old, supported or newer than validated,
// and the texts shown for each. The table runs against the production guard, while the last test
// builds a guard with a range of its own and then pins the production limits to 14 and 27.
struct VersionCase {
    OperatingSystemVersion version;
    Status expected;
    const char* title;
    const char* message;
};

class ProductionGuard : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProductionGuard, ClassifiesByMajorVersionWithItsTexts)
{
    const auto& param = GetParam();
    const Status status = VantrelOSVersionGuard::production.status(param.version);
    EXPECT_EQ(status, param.expected);
    EXPECT_EQ(status.title(), param.title);
    EXPECT_EQ(status.message(), param.message);
    // The expected flag follows from the title, so the table needs no extra column. Wrapping the
    // title in std::string compares characters; two bare pointers would compare addresses.
    EXPECT_EQ(status.allowsFragileFeatures(), std::string(param.title) == "Supported");
}

// The rows sit on both sides of the limits: 13.6.9 and 14.0.0 around the minimum, 27.9.9 and
// 28.0.0 around the maximum.
INSTANTIATE_TEST_SUITE_P(
    Versions, ProductionGuard,
    ::testing::Values(
        VersionCase{{13, 6, 9}, Status::BelowMinimum{"13.6.9", "14.0"}, "Unsupported",
                    "macOS 13.6.9 is below Tervalin's minimum supported version 14.0."},
        VersionCase{{14, 0, 0}, Status::Supported{"14.0.0"}, "Supported",
                    "macOS 14.0.0 is supported by this version of Tervalin."},
        VersionCase{{14, 5, 0}, Status::Supported{"14.5.0"}, "Supported",
                    "macOS 14.5.0 is supported by this version of Tervalin."},
        VersionCase{{27, 9, 9}, Status::Supported{"27.9.9"}, "Supported",
                    "macOS 27.9.9 is supported by this version of Tervalin."},
        VersionCase{{28, 0, 0}, Status::UnvalidatedFuture{"28.0.0", 27}, "Needs update",
                    "macOS 28.0.0 is newer than Tervalin's supported macOS 27.x line."}));

TEST(OSVersionGuard, ARangeOfOneMajorAcceptsExactlyThatMajor)
{
    const VantrelOSVersionGuard guard{15, 15};
    // Minor and patch numbers do not count against the upper limit: 15.99.1 still belongs to major
    // 15.
    EXPECT_EQ(guard.status({15, 99, 1}), Status(Status::Supported{"15.99.1"}));
    EXPECT_EQ(guard.status({14, 99, 0}), Status(Status::BelowMinimum{"14.99.0", "15.0"}));
    EXPECT_EQ(guard.status({16, 0, 0}), Status(Status::UnvalidatedFuture{"16.0.0", 15}));
    EXPECT_EQ(VantrelOSVersionGuard::production, (VantrelOSVersionGuard{14, 27}));
}

} // namespace
} // namespace vantrel::core
