// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace tervalin::testing {
namespace {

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

    // The toast bypasses the window manager; only a mapped one counts.
    std::optional<xcb_window_t> toastWindow() const
    {
        for (const xcb_window_t window : session_->state().shownPopups())
            if (session_->state().title(window) == "Tervalin Toast")
                return window;
        return std::nullopt;
    }

    // The window's _NET_WM_WINDOW_OPACITY, which Qt sets while the toast
    // fades and takes away once it is opaque; none when it is not set.
    std::optional<std::uint32_t> opacity(xcb_window_t window) const
    {
        auto& connection = *session_->connection();
        auto* reply = xcb_get_property_reply(
            connection.get(),
            xcb_get_property(connection.get(), 0, window, connection.atoms().get("_NET_WM_WINDOW_OPACITY"),
                             XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<std::uint32_t> value;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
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

    void dragAcross(int fromX, int y, int toX)
    {
        auto& input = session_->input();
        input.movePointer(fromX, y);
        input.pressButton(1);
        input.movePointer((fromX + toX) / 2, y);
        input.movePointer(toX, y);
        input.releaseButton(1);
    }

    std::optional<X11Session> session_;
};

TEST_F(ToastEndToEndTest, NeverTakesTheFocusLetsClicksThroughAndHidesForACapture)
{
    auto& session = *session_;
    // Lines of text across the whole screen, the shell kept waiting.
    session.startClient({"xterm", "-geometry", "220x70+0+0", "-e", "sh", "-c",
                         "yes 'a line of text under the toast, and more of it, and more of it, and more of it, "
                         "and more of it, and more of it, and more of it' | head -n 300; exec sleep 600"},
                        {}, "xterm");
    ASSERT_TRUE(session.waitForActiveClass("XTerm")) << session.logs();
    const auto xterm = session.state().activeWindow();
    // The xterm is ready once a drag on its text selects; then the
    // selection is taken back, so the next owner shows the next drag.
    ASSERT_TRUE(eventually([&] {
        dragAcross(40, 100, 400);
        session.input().sync();
        return primaryOwner() != XCB_NONE;
    })) << session.logs();
    const xcb_window_t root = session.connection()->root();
    xcb_set_selection_owner(session.connection()->get(), root, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    xcb_flush(session.connection()->get());
    ASSERT_TRUE(eventually([&] { return primaryOwner() == root; }));

    auto& client = session.startClient({TOAST_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "toast");
    std::optional<xcb_window_t> toast;
    std::optional<X11Rect> frame;
    ASSERT_TRUE(eventually([&] { return (toast = toastWindow()) && (frame = session.state().geometry(*toast)); }))
        << session.logs();
    ASSERT_TRUE(eventually([&] { return X11Session::readText(session.directory() / "toast.log").find("shown") != std::string::npos; }));
    // The toast is mapped transparent and then fades in: once the server
    // has it less than transparent, it has carried out all the client did
    // to show it.
    ASSERT_TRUE(eventually([&] { return opacity(*toast) != 0u; })) << session.logs();
    EXPECT_EQ(session.state().inputFocus(), xterm) << "showing the toast took the focus";
    EXPECT_NEAR(frame->x + frame->width / 2, 640, 2);
    EXPECT_EQ(800 - (frame->y + frame->height), 90);

    // A drag across the toast's spot selects text of the xterm beneath it:
    // the xterm got the press, the motion and the release.
    dragAcross(frame->x + 4, frame->y + frame->height / 2, frame->x + frame->width - 4);
    EXPECT_TRUE(eventually([&] { return primaryOwner() != root; })) << session.logs();

    // What a still does before it reads the screen: once the hook has
    // returned (the client then writes its log line), the server has the
    // toast unmapped already, with no wait.
    ::kill(client.pid(), SIGUSR1);
    EXPECT_TRUE(eventually([&] { return X11Session::readText(session.directory() / "toast.log").find("hidden") != std::string::npos; }));
    EXPECT_FALSE(toastWindow()) << "still mapped when the hook returned\n" << session.logs();
    // The toast's client did all it did for the click before it hid the
    // toast, which the server has carried out.
    EXPECT_EQ(session.state().inputFocus(), xterm) << "the click took the focus";
}

} // namespace
} // namespace tervalin::testing
