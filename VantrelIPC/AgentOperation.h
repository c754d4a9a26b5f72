// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/WireValue.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace vantrel::ipc {

// The operations of AgentCommanding in their order of declaration.
enum class AgentOperation {
    ping,
    healthData,
    applyConfigData,
    setRuntimeKillSwitchEngaged,
    currentPointerDevicesData,
    currentWindowsData,
    performTaskbarClickData,
    dockMinimizeData,
    reminimizeWindowsData,
    showTaskbarPreviewData,
    hideTaskbarPreview,
    closeTaskbarWindowData,
    taskbarAppMenuActionsData,
    performTaskbarAppCommandData,
    snapFocusedWindowData,
    showSnapLayouts,
    updateSnapPreview,
    commitSnapPreview,
    showAltTab,
    commitAltTab,
    cancelAltTab,
    postScrollWheel,
    synthesizePaste,
    setWindowAgentAway,
};

inline constexpr std::size_t agentOperationCount = 24;

enum class AgentReplyKind { text, data, boolean };

// How an operation travels: its selector, the kinds of its arguments in
// order, and the kind of its answer.
struct AgentOperationSignature {
    AgentOperation operation;
    std::string_view selector;
    std::vector<platform::ipc::WireKind> arguments;
    AgentReplyKind reply;
};

const std::array<AgentOperationSignature, agentOperationCount>& agentOperations();
const AgentOperationSignature& signatureOf(AgentOperation operation);
// Null for a selector that is not part of the interface.
const AgentOperationSignature* findAgentOperation(std::string_view selector);

// What a caller gets when the operation could not be carried out at all.
platform::ipc::WireValue failureValue(AgentReplyKind reply);

} // namespace vantrel::ipc
