// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::ipc {

// Bytes carried as they are: the UTF-8 JSON of a record of the core model.
using Data = std::string;

using BoolReply = std::function<void(bool)>;
// No value: the agent gives no answer (does not serve it, has nothing, or
// could not encode it).
using DataReply = std::function<void(std::optional<Data>)>;
using TextReply = std::function<void(std::optional<std::string>)>;

// The one command interface both agents export, one operation per selector
// (see AgentOperation for the wire names). Every operation answers through
// its reply, exactly once. An agent serves its share of the operations and
// refuses the rest; the defaults here are those refusals (NO, or no data),
// answered at once without looking at the arguments. An implementation is
// called from several connections at the same time and must be safe for it.
class AgentCommanding {
public:
    virtual ~AgentCommanding() = default;

    virtual void ping(TextReply reply) = 0;
    virtual void healthData(DataReply reply) = 0;
    virtual void applyConfigData(Data data, BoolReply reply);
    virtual void setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply);
    virtual void currentPointerDevicesData(DataReply reply);
    virtual void currentWindowsData(DataReply reply);
    virtual void performTaskbarClickData(Data data, BoolReply reply);
    virtual void dockMinimizeData(Data data, BoolReply reply);
    virtual void reminimizeWindowsData(Data data, BoolReply reply);
    virtual void showTaskbarPreviewData(Data data, BoolReply reply);
    virtual void hideTaskbarPreview(BoolReply reply);
    virtual void closeTaskbarWindowData(Data data, BoolReply reply);
    virtual void taskbarAppMenuActionsData(Data data, DataReply reply);
    virtual void performTaskbarAppCommandData(Data data, BoolReply reply);
    virtual void snapFocusedWindowData(Data data, BoolReply reply);
    virtual void showSnapLayouts(BoolReply reply);
    virtual void updateSnapPreview(BoolReply reply);
    virtual void commitSnapPreview(BoolReply reply);
    virtual void showAltTab(bool reverse, BoolReply reply);
    virtual void commitAltTab(BoolReply reply);
    virtual void cancelAltTab(BoolReply reply);
    virtual void postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply);
    virtual void synthesizePaste(BoolReply reply);
    // The application tells the input agent whether the window agent answers
    // it: while it does not, the input agent leaves the switcher's and the
    // snap keys' chords to the window manager.
    virtual void setWindowAgentAway(bool away, BoolReply reply);
};

} // namespace vantrel::ipc
