// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's window as the application makes it (QtLauncherWindow), in
// a program of its own on a real X server with openbox (the shared
// end-to-end fixture).

#include "tests/Support/HeldTime.h"
#include "tests/Support/X11Session/X11Session.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::app::testing {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// The launcher window's client (LauncherWindowClient/main.cpp) on the
// session, with its files in the session's folder.
class QtLauncherWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        fifo_ = session_->directory() / "launcher-commands";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        const std::filesystem::path home = session_->directory() / "home";
        std::filesystem::create_directories(home);
        session_->startClient({LAUNCHER_WINDOW_CLIENT, "--commands", fifo_.string()},
                              {{"QT_QPA_PLATFORM", "xcb"},
                               {"HOME", home.string()},
                               {"XDG_CONFIG_HOME", (home / ".config").string()},
                               {"XDG_DATA_HOME", (home / ".local/share").string()},
                               {"XDG_STATE_HOME", (home / ".local/state").string()},
                               {"XDG_CACHE_HOME", (home / ".cache").string()}},
                              "launcher-window");
    }

    std::string said() const { return X11Session::readText(session_->directory() / "launcher-window.log"); }
    bool says(const std::string& line) const
    {
        std::istringstream text(said());
        for (std::string found; std::getline(text, found);)
            if (found == line || found.rfind(line + " ", 0) == 0)
                return true;
        return false;
    }

    void send(const std::string& command) const
    {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string line = command + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

    std::optional<xcb_window_t> viewablePanel() const
    {
        for (const xcb_window_t window : session_->state().clientList())
            if (session_->state().title(window) == "Tervalin Launcher" && session_->state().isViewable(window))
                return window;
        return std::nullopt;
    }

    std::optional<X11Session> session_;
    std::filesystem::path fifo_;
};

// The application makes the launcher's window on first use, which may be
// the user's key, and shows it at once: neither waits on the X server, so
// the client answers both while the server stands still, and the window
// shows and takes the focus once the server runs again.
TEST_F(QtLauncherWindowX11Test, ItsMakingAndFirstShowingWaitOnNoServerAndItShowsOnceTheServerRuns)
{
    ASSERT_TRUE(eventually([&] { return says("ready"); })) << session_->logs();
    {
        const pid_t server = session_->serverProcess();
        ASSERT_EQ(::kill(server, SIGSTOP), 0);
        send("make");
        send("present");
        const bool answered = eventually([&] { return says("presented") || says("no window"); });
        ::kill(server, SIGCONT);
        ASSERT_TRUE(answered) << "the making or the showing waited on the stopped server\n" << said();
    }
    // Answering at all shows that neither waited for the server for good;
    // how long each held the main thread shows that neither waited seconds.
    const auto held = tervalin::testing::heldMilliseconds(said());
    EXPECT_EQ(held.size(), 2u) << said();
    for (const long long milliseconds : held)
        EXPECT_LT(milliseconds, X11Session::stallLimit.count())
            << "the making or the showing waited on the stopped server\n" << said();
    EXPECT_TRUE(says("made")) << said();
    std::optional<xcb_window_t> panel;
    EXPECT_TRUE(eventually([&] { return (panel = viewablePanel()) && session_->state().activeWindow() == panel; }))
        << "the launcher shows and takes the focus\n"
        << said() << session_->logs();
    // Said, if at all, before the window's side was there.
    EXPECT_EQ(said().find("No launcher"), std::string::npos) << "the making gave up on the stopped server\n" << said();
}

} // namespace
} // namespace tervalin::app::testing
