// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentController.h"
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::window_agent {

// The object the window agent serves to the application and the input agent.
// Each call only decodes its argument and hands the work on: health and
// configuration to the main thread, window actions to the controller's
// Accessibility queue, where the feature that owns the action answers. Every
// call is answered exactly once: an argument that is not the record it must
// be is logged and answered NO (no data where data is the answer); the input
// agent's own operations are refused at once; nothing reaches the caller as
// an exception. Operations of features this agent does not have are refused
// like the input agent's.
//
// Calls come from the listener's connections, several at a time.
class WindowAgentXPCService final : public vantrel::ipc::AgentCommanding,
                                    public std::enable_shared_from_this<WindowAgentXPCService> {
public:
    static constexpr std::string_view agentID = "window-agent";
    static constexpr std::string_view pingText = "WindowAgent OK";
    static constexpr std::string_view readyStatus = "window agent ready";

    // Records the moment of creation as the start of the reported uptime.
    // The health record reports the agent's own compiled-in version.
    WindowAgentXPCService(std::shared_ptr<WindowAgentController> controller,
                          std::shared_ptr<WindowAgentConfiguration> configuration);

    // On the main thread: the health record as of now.
    vantrel::ipc::VantrelAgentHealth makeHealthRecord() const;

    void ping(vantrel::ipc::TextReply reply) override;
    void healthData(vantrel::ipc::DataReply reply) override;
    // YES once the main thread has adopted it, so that a request the
    // application makes after the answer is served under it.
    void applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply) override;
    void currentPointerDevicesData(vantrel::ipc::DataReply reply) override;
    // Not gated by Windows mode: one inventory answers every request that
    // waits for it.
    void currentWindowsData(vantrel::ipc::DataReply reply) override;
    void performTaskbarClickData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void dockMinimizeData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void reminimizeWindowsData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    // The hover preview: resolved on the Accessibility queue, shown and
    // hidden on the main thread (see TaskbarPreview).
    void showTaskbarPreviewData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void hideTaskbarPreview(vantrel::ipc::BoolReply reply) override;
    void closeTaskbarWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void taskbarAppMenuActionsData(vantrel::ipc::Data data, vantrel::ipc::DataReply reply) override;
    void performTaskbarAppCommandData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    // The Alt-Tab switcher, on the main thread (see AltTabSwitcher).
    void showAltTab(bool reverse, vantrel::ipc::BoolReply reply) override;
    void commitAltTab(vantrel::ipc::BoolReply reply) override;
    void cancelAltTab(vantrel::ipc::BoolReply reply) override;
    void snapFocusedWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    // On the main thread (see SnapLayouts).
    void showSnapLayouts(vantrel::ipc::BoolReply reply) override;
    void updateSnapPreview(vantrel::ipc::BoolReply reply) override;
    void commitSnapPreview(vantrel::ipc::BoolReply reply) override;
    // Not gated by Windows mode either.
    void postScrollWheel(std::int64_t deltaY, double x, double y, vantrel::ipc::BoolReply reply) override;
    void synthesizePaste(vantrel::ipc::BoolReply reply) override;

private:
    const std::shared_ptr<WindowAgentController> controller_;
    const std::shared_ptr<WindowAgentConfiguration> configuration_;
    const platform::Duration startedAt_;
};

} // namespace tervalin::window_agent
