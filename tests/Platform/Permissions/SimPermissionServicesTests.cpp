// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/sim/SimPermissionServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(SimPermissionServicesTest, ScreenCaptureFollowsTheScriptedGrant)
{
    SimPermissionServices services;
    EXPECT_FALSE(services.preflightScreenCaptureAccess());
    services.setScreenCaptureGranted(true);
    EXPECT_TRUE(services.preflightScreenCaptureAccess());
    services.setScreenCaptureGranted(false);
    EXPECT_FALSE(services.preflightScreenCaptureAccess());
    // The count covers each preflight whatever its answer: false, true and false make 3.
    EXPECT_EQ(services.preflightCount(), 3);
}

TEST(SimPermissionServicesTest, ARequestGrantsOnlyWhenTheScriptedUserAccepts)
{
    SimPermissionServices services;
    // A new object has neither a grant nor a user who accepts, so the request fails and the
    // preflight after it shows that asking alone left the grant unset.
    EXPECT_FALSE(services.requestScreenCaptureAccess());
    EXPECT_FALSE(services.preflightScreenCaptureAccess());

    // Accepting only changes what later requests do. It takes the next request to set the grant
    // that the preflight then reads.
    services.setAcceptsRequests(true);
    EXPECT_TRUE(services.requestScreenCaptureAccess());
    EXPECT_TRUE(services.preflightScreenCaptureAccess());
    // The refused request counts as well as the accepted one.
    EXPECT_EQ(services.requestCount(), 2);
}

TEST(SimPermissionServicesTest, RecordsEveryOpenedSettingsInOrder)
{
    SimPermissionServices services;
    services.openSettings(PrivacyPermission::screenRecording);
    services.openSettings(PrivacyPermission::accessibility);
    services.openSettings(PrivacyPermission::screenRecording);
    // ElementsAre compares order and length, so the repeated screenRecording has to appear twice,
    // and not merged with the first.
    EXPECT_THAT(services.openedSettings(),
                ::testing::ElementsAre(PrivacyPermission::screenRecording, PrivacyPermission::accessibility,
                                       PrivacyPermission::screenRecording));
}

} // namespace
} // namespace platform
