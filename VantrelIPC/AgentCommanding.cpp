// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentCommanding.h"

namespace vantrel::ipc {

// Answers agent operations without doing any work: the arguments are ignored and the reply is
// called before the method returns. A BoolReply gets false and a DataReply gets std::nullopt, so
// the caller sees a failure at once instead of waiting. Replying is the one duty that remains in
// each body.
void AgentCommanding::applyConfigData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::setRuntimeKillSwitchEngaged(bool, BoolReply reply) { reply(false); }
// Having no data is std::nullopt and not an empty buffer; the dispatcher's dataReply() sends the
// first as Absent and the second as bytes.
void AgentCommanding::currentPointerDevicesData(DataReply reply) { reply(std::nullopt); }
void AgentCommanding::currentWindowsData(DataReply reply) { reply(std::nullopt); }
void AgentCommanding::performTaskbarClickData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::dockMinimizeData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::reminimizeWindowsData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::showTaskbarPreviewData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::hideTaskbarPreview(BoolReply reply) { reply(false); }
void AgentCommanding::closeTaskbarWindowData(Data, BoolReply reply) { reply(false); }
// Takes data like its neighbours but answers with data too, hence std::nullopt here and not false.
void AgentCommanding::taskbarAppMenuActionsData(Data, DataReply reply) { reply(std::nullopt); }
void AgentCommanding::performTaskbarAppCommandData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::snapFocusedWindowData(Data, BoolReply reply) { reply(false); }
void AgentCommanding::showSnapLayouts(BoolReply reply) { reply(false); }
void AgentCommanding::updateSnapPreview(BoolReply reply) { reply(false); }
void AgentCommanding::commitSnapPreview(BoolReply reply) { reply(false); }
void AgentCommanding::showAltTab(bool, BoolReply reply) { reply(false); }
void AgentCommanding::commitAltTab(BoolReply reply) { reply(false); }
void AgentCommanding::cancelAltTab(BoolReply reply) { reply(false); }
void AgentCommanding::postScrollWheel(std::int64_t, double, double, BoolReply reply) { reply(false); }
void AgentCommanding::synthesizePaste(BoolReply reply) { reply(false); }
void AgentCommanding::setWindowAgentAway(bool, BoolReply reply) { reply(false); }

} // namespace vantrel::ipc
