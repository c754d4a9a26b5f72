// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/SystemPermissionProvider.h"

#include "Platform/Permissions/sim/SimPermissionServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantrel::permissions {
namespace {

constexpr auto granted = PermissionGrantStatus::granted;
constexpr auto missing = PermissionGrantStatus::missing;

// GoogleTest builds a new fixture for each test, so grants and call counts never carry over from
// one test to another.
class SystemPermissionProviderTest : public ::testing::Test {
protected:
    // This must be declared before the provider, because members are initialised in declaration
    // order and the provider is constructed from it. Sharing the pointer lets a test steer and
    // inspect the same simulator that the provider consults.
    std::shared_ptr<platform::SimPermissionServices> services = std::make_shared<platform::SimPermissionServices>();
    SystemPermissionProvider provider{services};
};

TEST_F(SystemPermissionProviderTest, ReadsScreenRecordingFromTheSystemAndReportsTheAgentsPermissionsMissing)
{
    EXPECT_EQ(provider.currentSnapshot(), PermissionSnapshot(missing, missing, missing));
    services->setScreenCaptureGranted(true);
    EXPECT_EQ(provider.currentSnapshot(), PermissionSnapshot(missing, missing, granted));
    // Two snapshots cost two preflight calls, so the grant is read afresh each time; a cached
    // first answer would miss the change made in between.
    EXPECT_EQ(services->preflightCount(), 2);
}

TEST_F(SystemPermissionProviderTest, RequestsOnlyScreenRecordingFromTheSystem)
{
    // With requests accepted, a wrongly forwarded one would show up in the count of zero below.
    services->setAcceptsRequests(true);
    provider.request(VantrelPermission::accessibility);
    provider.request(VantrelPermission::inputMonitoring);
    EXPECT_EQ(services->requestCount(), 0);
    EXPECT_EQ(provider.currentSnapshot(), PermissionSnapshot(missing, missing, missing));

    provider.request(VantrelPermission::screenRecording);
    EXPECT_EQ(services->requestCount(), 1);
    EXPECT_EQ(provider.currentSnapshot(), PermissionSnapshot(missing, missing, granted));
}

TEST_F(SystemPermissionProviderTest, ADeclinedRequestLeavesScreenRecordingMissing)
{
    provider.request(VantrelPermission::screenRecording);
    // The simulator is left at its default, which does not grant the request. The count of 1 tells
    // a declined request from one that was never sent.
    EXPECT_EQ(services->requestCount(), 1) << "the system was asked";
    EXPECT_EQ(provider.currentSnapshot().screenRecording, missing);
}

TEST_F(SystemPermissionProviderTest, OpensTheSettingsOfEachPermission)
{
    for (const auto permission : allPermissions)
        provider.openSettings(permission);
    using platform::PrivacyPermission;
    // ElementsAre checks order as well as content, so this also depends on the order of
    // allPermissions.
    EXPECT_THAT(services->openedSettings(),
                ::testing::ElementsAre(PrivacyPermission::accessibility, PrivacyPermission::inputMonitoring,
                                       PrivacyPermission::screenRecording));
    // Opening settings must not query the screen recording grant along the way.
    EXPECT_EQ(services->preflightCount(), 0);
}

} // namespace
} // namespace vantrel::permissions
