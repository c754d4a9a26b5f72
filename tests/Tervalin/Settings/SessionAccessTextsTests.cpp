// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/SessionAccessTexts.h"

#include <gtest/gtest.h>

namespace tervalin::settings {
namespace {

using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

// Granted wins whoever says it (the application's own screen-capture check
// too); a helper's "no" is missing; anything else has not been checked.
TEST(SessionAccessTexts, WhereTheSessionStandsAndWhatACardOffers)
{
    // The first two rows differ only in the report and end alike, so the grant alone is enough.
    // The last two share the missing status, and there the report decides between missing and not
    // checked.
    const struct {
        PermissionGrantStatus status;
        // The helper's answer, or empty when it has given none.
        std::optional<bool> reported;
        SessionAccess access;
        std::string_view label;
        // Empty when the session already provides the access, since there is nothing left to do.
        std::string_view action;
    } rows[] = {
        {PermissionGrantStatus::granted, true, SessionAccess::available, "On", ""},
        {PermissionGrantStatus::granted, std::nullopt, SessionAccess::available, "On", ""},
        {PermissionGrantStatus::missing, false, SessionAccess::missing, "Missing", "What to Check"},
        {PermissionGrantStatus::missing, std::nullopt, SessionAccess::notChecked, "Not checked", "Check Now"},
    };
    // The label and the action are taken from the access just computed, not from the expected one,
    // so the whole path from status to card text is tested.
    for (const auto& row : rows) {
        const SessionAccess access = sessionAccess(row.status, row.reported);
        EXPECT_EQ(access, row.access) << row.label;
        EXPECT_EQ(sessionAccessLabel(access), row.label);
        EXPECT_EQ(sessionAccessAction(access), row.action);
    }
}

TEST(SessionAccessTexts, EachCardNamesWhatTheSessionProvidesAndWhereItStands)
{
    EXPECT_EQ(sessionAccessTitle(VantrelPermission::accessibility), "Input and window control");
    // Two permissions share one title because one session facility covers both.
    EXPECT_EQ(sessionAccessTitle(VantrelPermission::inputMonitoring), "Input and window control")
        << "the keyboard watch is its input half";
    EXPECT_EQ(sessionAccessTitle(VantrelPermission::screenRecording), "Screen capture");
    // Only the extension names are pinned here; the wording around them may change.
    EXPECT_NE(sessionAccessPurpose(VantrelPermission::accessibility).find("XInput 2.2 and XTest"),
              std::string_view::npos);

    // The opening shared by all three messages. It ends in a space, so the sentence for each state
    // can be joined on directly.
    const std::string control = "Tervalin's helpers watch the keyboard through XInput 2, send the keys they rewrite "
                                "through the X server's XTest, and move windows through the window manager. ";
    EXPECT_EQ(sessionAccessMessage(VantrelPermission::accessibility, SessionAccess::available),
              control + "This session offers both; there is nothing to grant.");
    EXPECT_EQ(sessionAccessMessage(VantrelPermission::accessibility, SessionAccess::notChecked),
              control + "The helpers check for both when they start.");
    // Only this state tells the user to act; the two above say that nothing is to be granted or
    // that a check will follow.
    EXPECT_EQ(sessionAccessMessage(VantrelPermission::accessibility, SessionAccess::missing),
              control + "This session does not offer both: log in to an X11 session with Xorg.");
    // Only the ending is compared. Its leading space shows that the state sentence follows other
    // text here too.
    EXPECT_TRUE(sessionAccessMessage(VantrelPermission::screenRecording, SessionAccess::missing)
                    .ends_with(" Tervalin cannot read this display."));
}

} // namespace
} // namespace tervalin::settings
