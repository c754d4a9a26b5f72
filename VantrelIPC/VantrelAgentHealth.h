// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "VantrelIPC/ServiceNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ipc {

// An agent's answer to a health probe: who it is, which protocol and build it
// runs, how long it has been up, and what it knows of its kill switch, its
// state and its permissions. An optional item without a value means the
// agent does not report it, not "false".
struct VantrelAgentHealth {
    std::string agentID;                 // "input-agent" or "window-agent"
    std::int64_t protocolVersion = 0;
    std::string appVersion;              // the agent's compiled-in version, "1.2.0"
    std::string build;                   // the build of that version
    std::int32_t processID = 0;
    double uptimeSeconds = 0;
    std::int64_t configSchemaVersion = 0;
    std::optional<bool> runtimeKillSwitchEngaged;
    std::optional<std::string> runtimeStatus;
    std::optional<bool> inputMonitoringPermission;
    std::optional<bool> accessibilityPermission;
    std::optional<bool> screenRecordingPermission;
    // The chords the agent takes for itself that another program of the
    // session holds, in the desktop's words ("Alt+Tab"): they reach that
    // program, not us. Reported by the input agent only.
    std::optional<std::vector<std::string>> takenChords = std::nullopt;
    // How long before this answer the agent looked for takenChords: it
    // answers what it last found and never waits for a look. None: it
    // looked as it answered (an agent of an earlier build).
    std::optional<double> takenChordsAgeSeconds = std::nullopt;
    // The hot keys that a keyboard rule in force also produces, each as a
    // sentence for the user ("Super+V is also what Ctrl+V becomes in Full
    // swap"). Reported by the input agent only.
    std::optional<std::vector<std::string>> hotKeyConflicts = std::nullopt;
    // Whether the agent keeps the keyboard from the other programs longer
    // than it may (a key it took still waits for its verdict, or its input
    // thread is stuck): a frozen keyboard is then the agent's doing, and
    // another program's otherwise. Reported by the input agent only.
    std::optional<bool> keyboardHeld = std::nullopt;
    // What the application last said of the window agent, which the agent's
    // keys follow: while it is away, the switcher's and the snap keys'
    // chords are left to the window manager. Reported by the input agent
    // only; one of a build that reports nothing knows no such word and takes
    // those chords whenever it runs.
    std::optional<bool> windowAgentAway = std::nullopt;

    bool isCompatibleWithCurrentApp() const { return protocolVersion == VantrelAgentProtocolVersion::current; }

    friend bool operator==(const VantrelAgentHealth&, const VantrelAgentHealth&) = default;
};

// The seven required members must be present with their types; the optional
// ones may be missing or null; unknown members are ignored. Throws
// platform::json::DecodeError naming the member.
VantrelAgentHealth decodeAgentHealth(const platform::json::Reader& reader);

// The record as the compact JSON text carried in a reply: the members in the
// order of the fields above, the seven required ones always, the optional
// ones only when they have a value (never null). Throws
// platform::json::WriteError for a non-finite uptime.
std::string encodeAgentHealthData(const VantrelAgentHealth& health);

// None when the data is not JSON or not a health record.
std::optional<VantrelAgentHealth> decodeAgentHealthData(std::string_view data);

} // namespace vantrel::ipc
