#include "X11Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace tervalin::testing {
namespace {

std::string readLog(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The toast over an xterm that the user works in, on a real X server with
// openbox.
class ToastEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    std::optional<xcb_window_t> toastWindow() const
    {
        for (const auto window : session_->state().clientList())
            if (session_->state().title(window) == "Tervalin Toast")
                return window;
        return std::nullopt;
    }

    xcb_window_t primaryOwner() const
    {
        xcb_connection_t* connection = session_->connection()->get();
        auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY),
                                                    nullptr);
        const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return owner;
    }

    std::optional<X11Session> session_;
};

TEST_F(ToastEndToEndTest, NeverTakesTheFocusLetsClicksThroughAndHidesForACapture)
{
    auto& session = *session_;
    // Lines of text under every spot of the screen, the shell kept waiting.
    session.startClient({"xterm", "-geometry", "200x70+0+0", "-e", "sh", "-c",
                         "yes 'a line under the toast' | head -n 300; exec sleep 600"},
                        {}, "xterm");
    ASSERT_TRUE(session.waitForActiveClass("XTerm")) << session.logs();
    const auto xterm = session.state().activeWindow();
    ASSERT_EQ(primaryOwner(), static_cast<xcb_window_t>(XCB_NONE));

    auto& client = session.startClient({TOAST_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "toast");
    std::optional<xcb_window_t> toast;
    std::optional<X11Rect> frame;
    ASSERT_TRUE(eventually([&] { return (toast = toastWindow()) && (frame = session.state().geometry(*toast)); }))
        << session.logs();
    ASSERT_TRUE(eventually([&] { return readLog(session.directory() / "toast.log").find("shown") != std::string::npos; }));
    EXPECT_EQ(session.state().activeWindow(), xterm) << "showing the toast took no focus";
    EXPECT_NEAR(frame->x + frame->width / 2, 640, 2);
    EXPECT_EQ(800 - (frame->y + frame->height), 90);

    // A triple click on the toast's spot selects a line of the xterm
    // beneath it: the xterm got the presses.
    session.input().movePointer(frame->x + frame->width / 2, frame->y + frame->height / 2);
    for (int i = 0; i < 3; ++i)
        session.input().click();
    EXPECT_TRUE(eventually([&] { return primaryOwner() != XCB_NONE; })) << session.logs();
    EXPECT_EQ(session.state().activeWindow(), xterm) << "the click took no focus either";

    // What a still does before it reads the screen.
    ::kill(client.pid(), SIGUSR1);
    EXPECT_TRUE(eventually([&] { return !toastWindow(); })) << session.logs();
    EXPECT_NE(readLog(session.directory() / "toast.log").find("hidden"), std::string::npos);
}

} // namespace
} // namespace tervalin::testing
