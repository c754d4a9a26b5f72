// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Input/x11/X11KeyboardFreeze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// Our agent's program in a folder of its own, and another program, each
// with a window on a real X server.
class X11KeyboardFreezeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_ = std::make_unique<X11Session>();
        program_ = session_->directory() / "libexec" / "TervalinInputAgent";
        fs::create_directories(program_.parent_path());
        fs::copy_file(X11Session::keyRecorderPath(), program_);
        ::chmod(program_.c_str(), 0755);
    }

    bool shown(const std::string& className) const
    {
        const auto clients = session_->state().clientList();
        return std::any_of(clients.begin(), clients.end(), [&](xcb_window_t window) {
            const auto windowClass = session_->state().windowClass(window);
            return windowClass && windowClass->className == className;
        });
    }

    std::unique_ptr<X11Session> session_;
    fs::path program_;
};

// An update replaced the agent's program file while it runs (the kernel
// names its executable "<path> (deleted)"): its connection and its process
// are ended all the same, and another program's are left alone.
TEST_F(X11KeyboardFreezeTest, OnlyTheClientsOfOurProgramEndAlsoOnceAnUpdateReplacedItsFile)
{
    const pid_t ours = session_
                           ->startClient({program_.string(), "--class", "Ours", "--title", "Ours", "--log",
                                          (session_->directory() / "ours.log").string()})
                           .pid();
    auto& other = session_->startKeyRecorder("Other", "Other", session_->directory() / "other.log");
    ASSERT_TRUE(session_->waitForClient("Ours") && session_->waitForClient("Other")) << session_->logs();
    const fs::path update = program_.parent_path() / "update";
    fs::copy_file(program_, update);
    fs::rename(update, program_);
    ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(ours) + "/exe").string().ends_with(" (deleted)"));

    X11KeyboardFreeze keyboard(session_->display());
    EXPECT_EQ(keyboard.endClientsOf(program_, std::chrono::seconds(5)), 1);
    EXPECT_TRUE(eventually([&] { return !shown("Ours"); })) << session_->logs();
    EXPECT_NE(::kill(ours, 0), 0) << "its process ended too";
    EXPECT_TRUE(shown("Other"));
    EXPECT_TRUE(other.isRunning());
}

} // namespace
} // namespace platform
