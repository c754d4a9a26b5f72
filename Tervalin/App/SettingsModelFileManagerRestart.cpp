// SPDX-License-Identifier: GPL-3.0-or-later
// The model's restart of the file manager, with the windows the user had
// minimised minimised again.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Json/JsonWriter.h"
#include "Platform/SystemSettings/SystemSettings.h"

namespace tervalin::app {

namespace {

// The file manager restores its windows when it starts again; the window
// agent then minimises the ones the user had minimised.
constexpr platform::Duration reminimizeDelay = platform::seconds(0.3);

} // namespace

void VantrelSettingsModel::restartFinderAndReminimize(vantrel::core::ReminimizeWindowsRequest request)
{
    if (!backends_.systemSettings)
        return;
    auto reminimize = lifetime_.guard([this](const std::string& data) {
        windowAgentClient_->connect()->reminimizeWindowsData(data, [](bool) {});
    });
    utilityQueue_->async([settings = backends_.systemSettings, request = std::move(request), main = mainQueue_,
                          reminimize] {
        // A restart that fails is not reported: the file manager keeps its
        // windows as they are.
        (void)settings->restartFileManager();
        if (request.titles.empty())
            return;
        const std::string data = platform::json::write(vantrel::core::encode(request), platform::json::WriteStyle::compact);
        main->asyncAfter(reminimizeDelay, [reminimize, data] { reminimize(data); });
    });
}

} // namespace tervalin::app
