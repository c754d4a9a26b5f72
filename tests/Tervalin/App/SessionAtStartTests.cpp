// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SessionAtStart.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

struct SessionRow {
    const char* what;
    SessionAtStart session;
    SessionKind expected;
};

class SessionKinds : public ::testing::TestWithParam<SessionRow> {};

TEST_P(SessionKinds, TellAnX11SessionFromAWaylandOneAndFromNone)
{
    EXPECT_EQ(sessionKind(GetParam().session), GetParam().expected) << GetParam().what;
}

// The toolkit's setting can turn an x11 session into a Wayland one ("wayland;xcb", where the first
// entry decides), but "xcb" does not turn a Wayland session into X11, nor does "xcb:nograb" make
// up for a missing display.
INSTANTIATE_TEST_SUITE_P(
    App, SessionKinds,
    ::testing::Values(
        SessionRow{"an X11 session", {"x11", "", ":0", ""}, SessionKind::x11},
        SessionRow{"a display without a session type", {"", "", ":1", ""}, SessionKind::x11},
        SessionRow{"the toolkit told to use X11", {"", "", ":1", "xcb"}, SessionKind::x11},
        SessionRow{"a Wayland session with XWayland", {"wayland", "wayland-0", ":0", ""}, SessionKind::wayland},
        SessionRow{"a Wayland session, the toolkit told X11", {"wayland", "wayland-0", ":0", "xcb"},
                   SessionKind::wayland},
        SessionRow{"the toolkit told to use Wayland first", {"x11", "", ":0", "wayland;xcb"}, SessionKind::wayland},
        SessionRow{"no X display but a Wayland one", {"", "wayland-0", "", ""}, SessionKind::wayland},
        SessionRow{"no display at all", {"", "", "", ""}, SessionKind::noDisplay},
        SessionRow{"no display, the toolkit told X11 with options", {"", "", "", "xcb:nograb"},
                   SessionKind::noDisplay},
        SessionRow{"drawn offscreen", {"", "", "", "offscreen:configfile=/x"}, SessionKind::otherPlatform}));

TEST(SessionProblem, IsOneSentenceSayingWhatToDoAndTheDisplayIsAskedOnlyWhenOneIsNamed)
{
    int asked = 0;
    // The inner lambda copies the answer, since the parameter is gone once the outer one returns,
    // but refers to the one counter, so questions add up across all calls below.
    const auto answers = [&asked](bool answer) {
        return [&asked, answer](const std::string& display) {
            ++asked;
            EXPECT_EQ(display, ":7");
            return answer;
        };
    };
    EXPECT_EQ(sessionProblem({"x11", "", ":7", ""}, answers(true)), std::nullopt);
    EXPECT_EQ(sessionProblem({"x11", "", ":7", ""}, answers(false)),
              "Tervalin cannot open the X display \":7\": start it in an X11 desktop session, or name a display that "
              "runs with DISPLAY or -display.");
    EXPECT_EQ(asked, 2);
    // The display would answer and is named, yet the session kind settles it first.
    EXPECT_EQ(sessionProblem({"wayland", "wayland-0", ":7", ""}, answers(true)),
              "Tervalin needs an X11 session and this is a Wayland session: log out, choose an Xorg session on the "
              "login screen (such as \"GNOME on Xorg\"), and log in again.");
    EXPECT_EQ(sessionProblem({"", "", "", ""}, answers(true)),
              "Tervalin needs an X11 display and none is named: start it in an X11 desktop session, or name a "
              "display with DISPLAY or -display.");
    // Drawing offscreen needs no X display, so even a refusing one is no problem.
    EXPECT_EQ(sessionProblem({"", "", "", "offscreen"}, answers(false)), std::nullopt);
    // Still two: the Wayland, displayless and offscreen sessions asked nothing.
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace tervalin::app
