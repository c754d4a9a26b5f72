// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/XPC/InputAgentServiceParts.h"
#include "TervalinInputAgent/XPC/PasteSynthesizer.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <string_view>

namespace tervalin::input_agent {

// The object the input agent serves to the application on its service: the
// liveness text, the health record, configuration pushes, the kill switch,
// whether the window agent answers, the connected pointer devices and paste
// synthesis for the clipboard history. Every operation that belongs to the window agent is refused at
// once, its arguments unread; the one exception, hiding a taskbar preview,
// answers YES, as there is never one to hide here.
//
// Calls come from the listener's connections, several at a time; the
// service holds nothing that changes after construction.
class InputAgentXPCService final : public vantrel::ipc::AgentCommanding {
public:
    static constexpr std::string_view agentID = "input-agent";
    static constexpr std::string_view pingText = "InputAgent OK";

    // Records the moment of creation as the start of the reported uptime.
    explicit InputAgentXPCService(InputAgentServiceParts parts);

    // The health record as of now.
    vantrel::ipc::VantrelAgentHealth health() const;

    void ping(vantrel::ipc::TextReply reply) override;
    void healthData(vantrel::ipc::DataReply reply) override;
    // YES once applied; NO, with the runtime unchanged, when the payload is
    // not a configuration. The pushed configuration is not written to disk.
    void applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    // Releasing waits until runtime-pause.json holds the release, and answers
    // NO when it could not be written.
    void setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply) override;
    // YES once the keys held back follow the word: the window agent's
    // chords taken, or let go of. Answers later, from the runtime's
    // publication queue.
    void setWindowAgentAway(bool away, vantrel::ipc::BoolReply reply) override;
    // Answers later, from the pointer controller's queue.
    void currentPointerDevicesData(vantrel::ipc::DataReply reply) override;
    void hideTaskbarPreview(vantrel::ipc::BoolReply reply) override;
    // YES when Command-V was posted, NO when no event could be made.
    void synthesizePaste(vantrel::ipc::BoolReply reply) override;

private:
    const InputAgentServiceParts parts_;
    const PasteSynthesizer paste_;
    const platform::Duration startedAt_;
};

} // namespace tervalin::input_agent
