// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedWindowAgent.h"

#include "VantrelCore/Config/ConfigCoding.h"

namespace tervalin::app::testing {

void ScriptedWindowAgent::applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    // A call made while hung drops its reply without ever calling it. The flag is read only here,
    // so an answer already queued still goes out if the agent hangs later.
    if (hung)
        return;
    replies_->asyncAfter(settingsDelay.value_or(replyDelay), [this, line = line_, data = std::move(data),
                                                             reply = std::move(reply)] {
        // Runs even if the line has closed meanwhile; only the reply turns false.
        if (takeConfig)
            takeConfig(vantrel::core::decodeConfig(data));
        reply(line == line_);
    });
}

void ScriptedWindowAgent::currentWindowsData(vantrel::ipc::DataReply reply)
{
    ++windowListRequests;
    answer(std::move(reply), windowsData);
}

void ScriptedWindowAgent::performTaskbarClickData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    clicks.push_back(std::move(data));
    answer(std::move(reply), clickAnswer);
}

void ScriptedWindowAgent::closeTaskbarWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    closes.push_back(std::move(data));
    answer(std::move(reply), closeAnswer);
}

void ScriptedWindowAgent::showTaskbarPreviewData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    previews.push_back(std::move(data));
    answer(std::move(reply), previewAnswer);
}

void ScriptedWindowAgent::hideTaskbarPreview(vantrel::ipc::BoolReply reply)
{
    ++hides;
    answer(std::move(reply), true);
}

void ScriptedWindowAgent::taskbarAppMenuActionsData(vantrel::ipc::Data data, vantrel::ipc::DataReply reply)
{
    // Copied, not moved, because the search below still reads data.
    menuRequests.push_back(data);
    std::optional<std::string> actions;
    for (const auto& [bundleID, json] : menuActionsData) {
        // The quotes keep com.a from matching inside "com.a.b". With several matches, the last in
        // key order wins.
        if (data.find("\"" + bundleID + "\"") != std::string::npos)
            actions = json;
    }
    answer(std::move(reply), actions);
}

void ScriptedWindowAgent::performTaskbarAppCommandData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    commands.push_back(std::move(data));
    answer(std::move(reply), commandAnswer);
}

} // namespace tervalin::app::testing
