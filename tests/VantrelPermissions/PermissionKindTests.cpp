// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionGrantStatus.h"
#include "VantrelPermissions/VantrelPermission.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::permissions {
namespace {

// Pins the text names of permissions and grant statuses in both directions: value to text, and
// text back to value. The parsers must take the exact spelling alone and answer nullopt for the
// rest, without trimming or folding case.
TEST(VantrelPermissionTest, AllPermissionsListsTheThreeInOrderAndRoundTripTheirRawValues)
{
    EXPECT_EQ(allPermissions[0], VantrelPermission::accessibility);
    EXPECT_EQ(allPermissions[1], VantrelPermission::inputMonitoring);
    EXPECT_EQ(allPermissions[2], VantrelPermission::screenRecording);
    // A literal is checked besides the round trip, which would still pass if a name changed in
    // both directions at once.
    EXPECT_EQ(rawValue(VantrelPermission::inputMonitoring), "inputMonitoring");
    for (const auto permission : allPermissions)
        EXPECT_EQ(permissionNamed(rawValue(permission)), permission);
}

TEST(VantrelPermissionTest, RawValuesOtherThanTheExactCaseNamesNameNoPermission)
{
    // Near misses: wrong case, an inner or trailing space, empty text, and a name outside the
    // list.
    for (const std::string text : {"InputMonitoring", "inputmonitoring", "Accessibility", "screen recording",
                                   "screenRecording ", "", "microphone"})
        EXPECT_EQ(permissionNamed(text), std::nullopt) << text;
}

TEST(PermissionGrantStatusTest, AcceptsExactlyGrantedAndMissing)
{
    EXPECT_EQ(grantStatusNamed("granted"), PermissionGrantStatus::granted);
    EXPECT_EQ(grantStatusNamed("missing"), PermissionGrantStatus::missing);
    EXPECT_EQ(rawValue(PermissionGrantStatus::granted), "granted");
    EXPECT_EQ(rawValue(PermissionGrantStatus::missing), "missing");
    // "denied" is no synonym for missing.
    for (const std::string text : {"Granted", "denied", "GRANTED", "", " missing"})
        EXPECT_EQ(grantStatusNamed(text), std::nullopt) << text;
}

} // namespace
} // namespace vantrel::permissions
