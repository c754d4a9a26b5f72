// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::input_agent::testing {

// The built input agent on a real X session (tests/Support/X11Session), in a
// temporary home, with its configuration written beforehand, and recording
// clients whose applications have desktop entries: recorder "Alpha" is the
// application "org.tervalin.test.Alpha", and so on.
class AgentSession {
public:
    AgentSession();

    tervalin::testing::X11Session& x11() { return *session_; }
    void writeConfig(const vantrel::core::VantrelConfig& config);
    // The configuration file as an earlier version left it, byte for byte.
    void writeConfigText(std::string_view text);
    // Starts the agent, with these variables in its environment beside the
    // session's, and waits until its tap holds keys back. Also once an
    // earlier agent has ended: the one started now holds them.
    void startAgent(tervalin::testing::X11Session::Environment environment = {});
    tervalin::testing::SessionProcess& agent() { return *agent_; }
    std::string agentLog() const;
    // Ends the agent as a logout does and waits until it has ended: its log
    // is whole then, every line it logged before written out (a thread of
    // its own writes them, some time after they are said). Waits too until
    // the X server has let go of its connection: every stroke the agent
    // posted is in then, and a key typed from then on comes after them all.
    // Throws when it did not end by itself, or the server kept serving it.
    // `site`: where the caller waits.
    void endAgent(tervalin::testing::WaitSite site = {});
    // What the kill switch's file says ("true" while engaged, "false"); empty
    // before the agent first wrote it.
    std::string pauseState() const;

    static std::string applicationOf(const std::string& recorder) { return "org.tervalin.test." + recorder; }
    // Starts a recorder with a desktop entry of its own, waits until it is
    // the active window and returns its log.
    std::filesystem::path startRecorder(const std::string& name);
    // How many lines the agent logged containing `text`.
    int agentLogLines(const std::string& text) const;
    // The chords its tap holds back, as it last said.
    int heldBackChords() const;

private:
    platform::testing::TemporaryHome home_;
    platform::LinuxFileManager files_;
    std::optional<tervalin::testing::X11Session> session_;
    tervalin::testing::SessionProcess* agent_ = nullptr;
};

} // namespace tervalin::input_agent::testing
